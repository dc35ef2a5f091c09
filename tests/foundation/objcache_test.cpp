/*
 * Tests objcachet, a name-keyed cache of shared loaded objects, using loaded_text as the cached
 * type. loaded_text reads the first line of a file in the cache's directory and keeps a static
 * count of live instances, so each test can check exactly when the cache builds and deletes
 * objects. Before each test, the fixture resets that count and writes three small files into a
 * scratch folder. The cases cover reference counting, the empty name, a failing load, how names
 * are told apart, the scoped reference type and cleanup by the cache's destructor.
 */
#include "foundation/error.h"
#include "foundation/objcache.h"

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Stands in for a cached file type: loads the file's text, fails like a description text.
struct loaded_text {
	explicit loaded_text(const std::string& path)
	{
		std::ifstream f(path);
		if (!f)
			throw error("couldn't open " + path);
		std::getline(f, text);
		// Counted only after a successful read, so a constructor that throws leaves alive
		// unchanged.
		++alive;
	}
	~loaded_text() { --alive; }
	std::string text;
	static int alive;
};
int loaded_text::alive = 0;

struct objcache : ::testing::Test {
	void SetUp() override
	{
		// Reset because the counter is static and shared by every test of the fixture.
		loaded_text::alive = 0;
		tmp.write("a.txt", "first");
		tmp.write("b.txt", "second");
		tmp.write("A.txt", "upper");
	}
	scratch_folder tmp;
};

TEST_F(objcache, shares_counts_and_deletes_on_last_release)
{
	objcachet<loaded_text> cache(tmp.dir());
	loaded_text* a = cache.ref("a.txt");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->text, "first");
	EXPECT_EQ(cache.ref("a.txt"), a);
	EXPECT_EQ(cache.count("a.txt"), 2u);
	cache.unref("a.txt");
	EXPECT_EQ(loaded_text::alive, 1);
	// Releasing by pointer counts like releasing by name: this second release brings the count to
	// zero and deletes the object.
	cache.unref(a);
	EXPECT_EQ(loaded_text::alive, 0);
	EXPECT_EQ(cache.size(), 0u);
	// Released names are ignored; a new ref loads the file anew.
	cache.unref("a.txt");
	tmp.write("a.txt", "changed");
	EXPECT_EQ(cache.ref("a.txt")->text, "changed");
	EXPECT_EQ(loaded_text::alive, 1);
}

TEST_F(objcache, empty_name_is_null_and_no_entry)
{
	objcachet<loaded_text> cache(tmp.dir());
	EXPECT_EQ(cache.ref(""), nullptr);
	cache.unref("");
	cache.unref(static_cast<loaded_text*>(nullptr));
	{
		objcachet<loaded_text>::reference r(cache, "");
		EXPECT_EQ(r.get(), nullptr);
	}
	EXPECT_EQ(cache.size(), 0u);
	EXPECT_EQ(loaded_text::alive, 0);
}

TEST_F(objcache, failed_load_leaves_no_entry_and_is_retried)
{
	objcachet<loaded_text> cache(tmp.dir());
	try {
		cache.ref("missing.txt");
		ADD_FAILURE();
	} catch (const error& e) {
		// The message shows that the cache hands the constructor the directory and the name joined
		// as they are, with no separator added.
		EXPECT_EQ(std::string(e.what()), "Ovix error: couldn't open " + tmp.dir() + "missing.txt");
	}
	EXPECT_EQ(cache.size(), 0u);
	tmp.write("missing.txt", "here now");
	EXPECT_EQ(cache.ref("missing.txt")->text, "here now");
}

TEST_F(objcache, names_differing_in_case_or_dot_slash_are_distinct)
{
	objcachet<loaded_text> cache(tmp.dir());
	loaded_text* a = cache.ref("a.txt");
	EXPECT_NE(cache.ref("A.txt"), a);
	// Names are compared as plain strings, not as paths, so "./a.txt" loads a second copy of the
	// same file.
	EXPECT_NE(cache.ref("./a.txt"), a);
	EXPECT_EQ(cache.size(), 3u);
	EXPECT_EQ(loaded_text::alive, 3);
}

TEST_F(objcache, reference_holds_for_its_lifetime)
{
	objcachet<loaded_text> cache(tmp.dir());
	{
		objcachet<loaded_text>::reference r1(cache, "b.txt");
		objcachet<loaded_text>::reference r2(cache, "b.txt");
		EXPECT_EQ(r1.get(), r2.get());
		EXPECT_EQ(r1->text, "second");
		EXPECT_EQ(cache.count("b.txt"), 2u);
	}
	EXPECT_EQ(cache.size(), 0u);
	EXPECT_EQ(loaded_text::alive, 0);
}

TEST_F(objcache, destructor_deletes_objects_still_referenced)
{
	{
		objcachet<loaded_text> cache(tmp.dir());
		cache.ref("a.txt");
		cache.ref("a.txt");
		cache.ref("b.txt");
		EXPECT_EQ(loaded_text::alive, 2);
	}
	EXPECT_EQ(loaded_text::alive, 0);
}

}
