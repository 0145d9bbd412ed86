#pragma once
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A button that shows one of its sub-items at a time. A tap moves to the next sub-item (after
// the last, the first) and then runs the callback, which can read the new index.
class MenuItemToggle : public MenuItem {
public:
    static RefPtr<MenuItemToggle> create(const std::vector<MenuItem*>& items, Callback callback = {});
    bool initWithItems(const std::vector<MenuItem*>& items, Callback callback);

    void addSubItem(MenuItem* item);
    const RefVector<MenuItem>& getSubItems() const { return subItems_; }
    MenuItem* getSelectedItem() const;
    void setSelectedIndex(unsigned index);  // out of range: ignored
    unsigned getSelectedIndex() const { return selectedIndex_; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void addDumpFields(DumpWriter& out) const override;

private:
    RefVector<MenuItem> subItems_;
    unsigned selectedIndex_ = 0;
    MenuItem* shown_ = nullptr;
};

}  // namespace engine
