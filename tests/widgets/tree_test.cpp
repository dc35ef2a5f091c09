// The widget tree without drawing: installing the image cache, ownership and geometry of
// children, focus and mouse-over when widgets die, and finding children by name.
#include "widget_fixture.h"

#include "widgets/widget.h"

#include <gtest/gtest.h>

using widget_fixture::image_cache;

namespace {

/// Counts its destructions, to see which widgets a removal deleted.
struct counted : widget
{
	// The widget keeps a reference to the test's own counter, so the count can be read after the
	// widget is gone. Each counted widget must die before that counter does; here deaths is
	// declared before parent and stranger, so it outlives both.
	counted(int x, int y, int& deaths_) : widget(x, y, 10, 10, ""), deaths(deaths_) {}
	~counted() override { ++deaths; }
	int& deaths;
};

} // namespace

TEST(image_cache, must_be_installed_once_before_the_first_widget)
{
	// A fresh process: the test programs install the cache as soon as any test needs it.
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	// EXPECT_EXIT runs the block in a child process, so the once-only installation of the image
	// cache can be tried from the start even if this program already installed one. The exit code
	// names the check that failed, 1 to 4.
	EXPECT_EXIT(
		{
			auto message = [](auto f) {
				// message turns a thrown std::exception into its text, or "(no exception)" if the
				// call returns normally, so each check is a single string comparison.
				try {
					f();
				} catch (const std::exception& e) {
					return std::string(e.what());
				}
				return std::string("(no exception)");
			};
			if (message([] { widget w(0, 0, 1, 1, ""); }) != "Ovix error: image cache not set for widgets!")
				std::exit(1);
			if (message([] { widget::set_image_cache(nullptr); })
			    != "Ovix error: trying to set empty image cache!")
				std::exit(2);
			static objcachet<image> cache("images/");
			widget::set_image_cache(&cache);
			if (&widget::imagecache() != &cache)
				std::exit(3);
			if (message([] { widget::set_image_cache(&cache); }) != "Ovix error: image cache already set!")
				std::exit(4);
			std::exit(0);
		},
		::testing::ExitedWithCode(0), "");
}

TEST(tree, children_are_placed_relative_to_the_parent_and_follow_it)
{
	image_cache();
	widget parent(100, 50, 300, 200, "");
	auto* child = new widget(10, 20, 50, 50, "");
	auto* grandchild = new widget(1, 2, 5, 5, "");
	child->add_child(grandchild);
	parent.add_child(child);
	EXPECT_EQ(child->get_parent(), &parent);
	// Worked: the child at (10, 20) under the parent at (100, 50) lands at (110, 70). The
	// grandchild's (1, 2) is added to that, giving (111, 72). After move_pos by (5, 5) the child
	// is at (115, 75). After set_pos to the origin the grandchild is at (11, 22).
	EXPECT_EQ(child->get_pos(), vector2t<int>(110, 70));
	EXPECT_EQ(grandchild->get_pos(), vector2t<int>(111, 72));
	parent.move_pos(vector2t<int>(5, 5));
	EXPECT_EQ(child->get_pos(), vector2t<int>(115, 75));
	parent.set_pos(vector2t<int>(0, 0));
	EXPECT_EQ(grandchild->get_pos(), vector2t<int>(11, 22));
	parent.set_size(vector2t<int>(20, 30));
	EXPECT_EQ(child->get_size(), vector2t<int>(50, 50)) << "children keep their size";
}

TEST(tree, remove_child_deletes_only_its_own_children)
{
	image_cache();
	int deaths = 0;
	widget parent(0, 0, 100, 100, "");
	auto* a = new counted(0, 0, deaths);
	auto* b = new counted(0, 0, deaths);
	parent.add_child(a);
	parent.add_child(b);
	counted stranger(0, 0, deaths);

	// A widget from another tree and nullptr are both not children. Removing them deletes nothing,
	// so deaths stays 0 and both children remain.
	parent.remove_child(&stranger);
	parent.remove_child(nullptr);
	EXPECT_EQ(deaths, 0) << "a widget of another tree is not ours to delete";
	EXPECT_EQ(parent.get_children().size(), 2u);

	parent.remove_child(a);
	EXPECT_EQ(deaths, 1);
	EXPECT_EQ(parent.get_children(), std::list<widget*>{b});
	// remove_children deletes b, the last owned child, which brings deaths to 2.
	parent.remove_children();
	EXPECT_EQ(deaths, 2);
	EXPECT_TRUE(parent.get_children().empty());
}

TEST(tree, a_dying_widget_passes_the_focus_to_its_parent_and_clears_the_mouse_over)
{
	image_cache();
	auto root = std::make_unique<widget>(0, 0, 100, 100, "");
	auto* child = new widget(10, 10, 20, 20, "");
	auto* grandchild = new widget(0, 0, 5, 5, "");
	child->add_child(grandchild);
	root->add_child(child);

	widget::focussed = grandchild;
	widget::mouseover = grandchild;
	// Removing grandchild deletes it. The focus moves to its parent, child, and the mouse-over,
	// which pointed at the dead widget, becomes null.
	child->remove_child(grandchild);
	EXPECT_EQ(widget::focussed, child);
	EXPECT_EQ(widget::mouseover, nullptr);

	// Deleting a tree hands the focus up child by child, past every dying widget.
	widget::focussed = child;
	// Resetting root deletes child along with it. The focus climbs from child to root, and root is
	// dying too, so it ends at null.
	root.reset();
	EXPECT_EQ(widget::focussed, nullptr);
}

TEST(tree, children_are_found_by_name_depth_first)
{
	image_cache();
	struct named : widget
	{
		named(const std::string& n) : widget(0, 0, 1, 1, "") { name = n; }
	};
	widget root(0, 0, 10, 10, "");
	auto* a = new named("a");
	auto* deep = new named("x");
	a->add_child(deep);
	root.add_child(a);
	auto* x = new named("x");
	root.add_child(x);
	EXPECT_EQ(root.get_child("x"), x);
	// With true, the search goes depth first: a's subtree yields deep before the search reaches
	// root's next child x. Without it, the direct child x is found.
	EXPECT_EQ(root.get_child("x", true), deep) << "a's descendants come before a's next sibling";
	EXPECT_EQ(root.get_child("none", true), nullptr);
}

TEST(tree, enabled_only_with_every_parent)
{
	image_cache();
	widget root(0, 0, 10, 10, "");
	auto* child = new widget(0, 0, 5, 5, "");
	root.add_child(child);
	// A child counts as enabled only while it and every parent are. Disabling a child leaves its
	// parent enabled.
	root.disable();
	EXPECT_FALSE(child->is_enabled());
	root.enable();
	child->disable();
	EXPECT_TRUE(root.is_enabled());
	EXPECT_FALSE(child->is_enabled());
}

TEST(tree, close_sets_the_result_and_open_resets_it)
{
	image_cache();
	widget root(0, 0, 10, 10, "");
	// A fresh widget returns -1 and is not closed. close(7) stores 7, and open sets the value back
	// to -1.
	EXPECT_EQ(root.get_return_value(), -1);
	EXPECT_FALSE(root.was_closed());
	root.close(7);
	EXPECT_EQ(root.get_return_value(), 7);
	EXPECT_TRUE(root.was_closed());
	root.open();
	EXPECT_EQ(root.get_return_value(), -1);
	EXPECT_FALSE(root.was_closed());
}
