/*
 * Checks the owning pointer containers, the cleanup helper, the singleton template and the str
 * formatters. A tracked element appends its id to a shared vector when destroyed, so each test
 * compares which elements died, and in what order, against an expected list. ids maps a vector to
 * its element ids, with -1 for null slots. The singleton tests use local types, so process-wide
 * instances of other types are left alone.
 */
#include "foundation/cleanup.h"
#include "foundation/ptrlist.h"
#include "foundation/ptrvector.h"
#include "foundation/singleton.h"
#include "foundation/str.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// An element that records the order in which elements are destroyed.
struct tracked
{
	tracked(int id, std::vector<int>& deaths, bool defunct = false)
		: id(id), deaths(deaths), defunct(defunct)
	{
	}
	virtual ~tracked() { deaths.push_back(id); }
	// The test expects cleanup to delete exactly the elements for which this returns true.
	virtual bool is_defunct() const { return defunct; }
	int id;
	// A reference only, so the vector must outlive every tracked object; each test declares deaths
	// before the container for that reason.
	std::vector<int>& deaths;
	bool defunct;
};

// Null slots show as -1, so a result such as {-1, 1, 2} records both the size and where the holes
// are.
std::vector<int> ids(const ptrvector<tracked>& v)
{
	std::vector<int> result;
	for (const tracked* p : v)
		result.push_back(p ? p->id : -1);
	return result;
}

TEST(ptrvector, owns_and_destroys_first_to_last_skipping_null_slots)
{
	std::vector<int> deaths;
	{
		// Two initial slots are both null; reset then fills slot 1 and leaves slot 0 null.
		ptrvector<tracked> v(2);
		EXPECT_EQ(2u, v.size());
		EXPECT_EQ(nullptr, v[0]);
		v.reset(1, new tracked(1, deaths));
		v.push_back(new tracked(2, deaths));
		v.push_back(nullptr);
		v.push_back(new tracked(3, deaths));
		EXPECT_EQ((std::vector<int>{-1, 1, 2, -1, 3}), ids(v));
	}
	// Destruction runs first to last and null slots add nothing, so the two holes leave no trace
	// in deaths.
	EXPECT_EQ((std::vector<int>{1, 2, 3}), deaths);
}

TEST(ptrvector, reset_deletes_the_old_element_and_keeps_the_size)
{
	std::vector<int> deaths;
	ptrvector<tracked> v;
	v.push_back(new tracked(1, deaths));
	v.push_back(new tracked(2, deaths));
	v.reset(0, nullptr);
	EXPECT_EQ((std::vector<int>{1}), deaths);
	EXPECT_EQ((std::vector<int>{-1, 2}), ids(v));
	v.reset(0, new tracked(3, deaths));
	v.reset(1, new tracked(4, deaths));
	EXPECT_EQ((std::vector<int>{1, 2}), deaths);
	v.reset(1, v[1]);  // storing what the slot holds must not delete it
	EXPECT_EQ((std::vector<int>{1, 2}), deaths);
	EXPECT_EQ((std::vector<int>{3, 4}), ids(v));
	v.clear();
	EXPECT_TRUE(v.empty());
	EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), deaths);
}

TEST(ptrvector, resize_adds_null_slots_and_deletes_what_it_cuts_off)
{
	std::vector<int> deaths;
	ptrvector<tracked> v;
	v.push_back(new tracked(1, deaths));
	v.push_back(new tracked(2, deaths));
	v.push_back(new tracked(3, deaths));
	// Shrinking to one deletes the cut-off elements 2 and 3 in order; growing back to three adds
	// null slots, not the deleted pointers.
	v.resize(1);
	EXPECT_EQ((std::vector<int>{2, 3}), deaths);
	v.resize(3);
	EXPECT_EQ((std::vector<int>{1, -1, -1}), ids(v));
}

TEST(ptrvector, compact_keeps_order)
{
	std::vector<int> deaths;
	ptrvector<tracked> v(1);
	v.push_back(new tracked(1, deaths));
	v.push_back(nullptr);
	v.push_back(nullptr);
	v.push_back(new tracked(2, deaths));
	// The vector holds {null, 1, null, null, 2}; compact drops the three nulls without deleting
	// any element.
	v.compact();
	EXPECT_EQ((std::vector<int>{1, 2}), ids(v));
	EXPECT_TRUE(deaths.empty());
}

TEST(cleanup, deletes_defunct_elements_and_keeps_order)
{
	std::vector<int> deaths;
	ptrvector<tracked> v;
	cleanup(v);
	EXPECT_TRUE(v.empty());

	v.push_back(new tracked(1, deaths, true));
	v.push_back(new tracked(2, deaths));
	v.push_back(nullptr);
	v.push_back(new tracked(3, deaths, true));
	v.push_back(new tracked(4, deaths));
	v.push_back(new tracked(5, deaths));
	// From {1 defunct, 2, null, 3 defunct, 4, 5}, cleanup deletes 1 and 3, also drops the null
	// slot, and keeps 2, 4, 5 in order.
	cleanup(v);
	EXPECT_EQ((std::vector<int>{1, 3}), deaths);
	EXPECT_EQ((std::vector<int>{2, 4, 5}), ids(v));

	for (tracked* p : v)
		p->defunct = true;
	// With every element defunct, all are deleted in order, appending 2, 4, 5 after the earlier 1,
	// 3.
	cleanup(v);
	EXPECT_TRUE(v.empty());
	EXPECT_EQ((std::vector<int>{1, 3, 2, 4, 5}), deaths);
}

TEST(ptrlist, owns_and_destroys_first_to_last)
{
	std::vector<int> deaths;
	{
		ptrlist<tracked> l;
		l.push_back(new tracked(2, deaths));
		l.push_back(nullptr);
		l.push_back(new tracked(3, deaths));
		l.push_front(new tracked(1, deaths));
		EXPECT_EQ(4u, l.size());
		EXPECT_EQ(1, l.front()->id);
		auto it = l.begin();
		++it;
		// The second element is id 2, which erase deletes; the returned iterator points at the
		// null slot that followed it.
		it = l.erase(it);
		EXPECT_EQ((std::vector<int>{2}), deaths);
		EXPECT_EQ(nullptr, *it);
	}
	// The list destroys what is left first to last, so 1 before 3, after the earlier 2.
	EXPECT_EQ((std::vector<int>{2, 1, 3}), deaths);
}

// Singletons of their own, so that these tests don't disturb the program's real ones.
struct counted
{
	counted() { ++alive; }
	~counted() { --alive; }
	static int alive;
};
int counted::alive = 0;

struct refuses
{
	refuses()
	{
		if (fail)
			throw std::runtime_error("not yet");
	}
	static bool fail;
};
bool refuses::fail = true;

TEST(singleton, instance_creates_once_and_the_helpers_own_the_object)
{
	using s = singleton<counted>;
	// Before any instance exists, release_instance gives null.
	EXPECT_EQ(nullptr, s::release_instance());
	counted& a = s::instance();
	EXPECT_EQ(&a, &s::instance());
	EXPECT_EQ(1, counted::alive);

	s::create_instance(new counted);  // the old one goes first
	EXPECT_EQ(1, counted::alive);
	EXPECT_NE(nullptr, s::instance_ptr());
	counted* installed = s::instance_ptr();
	s::create_instance(installed);  // installing it again keeps it alive
	EXPECT_EQ(1, counted::alive);
	EXPECT_EQ(installed, s::instance_ptr());

	// release_instance hands the object over without deleting it, so the test must delete it
	// itself.
	counted* released = s::release_instance();
	EXPECT_EQ(nullptr, s::instance_ptr());
	EXPECT_EQ(1, counted::alive);
	delete released;

	s::instance();
	s::destroy_instance();
	EXPECT_EQ(nullptr, s::instance_ptr());
	EXPECT_EQ(0, counted::alive);
}

TEST(singleton, a_failing_constructor_leaves_it_empty_for_the_next_try)
{
	// The throwing constructor must leave no half-made instance behind, so the next call
	// constructs again once refuses::fail is cleared.
	EXPECT_THROW(singleton<refuses>::instance(), std::runtime_error);
	EXPECT_EQ(nullptr, singleton<refuses>::instance_ptr());
	refuses::fail = false;
	singleton<refuses>::instance();
	EXPECT_NE(nullptr, singleton<refuses>::instance_ptr());
	singleton<refuses>::destroy_instance();
}

TEST(str, writes_with_the_stream_defaults)
{
	// str uses the default stream precision of six significant digits, so 3.14159265f prints as
	// 3.14159 and 1e7f in exponent form.
	EXPECT_EQ("0.5", str(0.5f));
	EXPECT_EQ("1e+07", str(1e7f));
	EXPECT_EQ("3.14159", str(3.14159265f));
	EXPECT_EQ("-12", str(-12));
	EXPECT_EQ("4000000000", str(4000000000u));
	// str_wf pads to the width with the fill character but never truncates: 123 at width 2 stays
	// 123.
	EXPECT_EQ("05", str_wf(5u, 2, '0'));
	EXPECT_EQ("123", str_wf(123u, 2, '0'));
	EXPECT_EQ("  7", str_wf(7u, 3, ' '));
}

} // namespace
