#pragma once
// Container: a control that places its children. A container lays its children out (through the layout queue,
// control.h) whenever its size, a child's minimum size, size flags or visibility, or the set or order of its
// children changes (the order and children added outside the tree are noticed at the latest before the frame is
// drawn). Only visible control children take
// part, floating ones (popups) excepted; their anchors and offsets are overwritten by the layout.

#include <string>
#include <vector>

#include "engine/ui/control.h"

namespace engine {

class Container : public Control {
public:
    explicit Container(std::string name = "Container");

    // Lays the children out with the GUI's queue (at once outside a tree; again after the current layout, when
    // called during one).
    void queue_sort();

    // Puts the child in the rect by its size flags: filling an axis, or its minimum size at the start, centre or
    // end of it.
    static void fit_child_in_rect(Control& child, const Rect2& rect);

    Signal<> sort_children;

protected:
    // Places the sortable children in the current size.
    virtual void sort() = 0;
    // Visible control children that are not floating or leaving the tree, in order.
    std::vector<Control*> sortable_children() const;
    void engine_notification(int what) override;

private:
    friend class Gui;
    // Ids of the children in order with their visibility, to notice changes no notification tells of.
    std::vector<ObjectId> layout_signature() const;
    void sort_now();

    bool sorting_ = false;
    bool sort_again_ = false;
    bool sort_queued_ = false;
    std::vector<ObjectId> signature_;
};

}  // namespace engine
