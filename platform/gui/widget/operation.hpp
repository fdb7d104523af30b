#pragma once

#include <string>
#include <utility>

namespace platform::gui {

// Names a widget for operations such as focus.
struct WidgetId {
    std::string name;
    explicit WidgetId(std::string n) : name(std::move(n)) {}
    bool operator==(const WidgetId&) const = default;
};

// The state of a widget that can hold the keyboard focus.
class Focusable {
public:
    virtual ~Focusable() = default;
    virtual bool is_focused() const = 0;
    virtual void focus() = 0;
    virtual void unfocus() = 0;
};

// Walks the tree through Widget::operate.
class Operation {
public:
    virtual ~Operation() = default;
    virtual void focusable(Focusable&, const WidgetId*) {}
};

// The input with `id` gets the focus; every other input loses it.
class FocusOperation final : public Operation {
public:
    explicit FocusOperation(WidgetId id) : id_(std::move(id)) {}
    void focusable(Focusable& f, const WidgetId* id) override {
        if (id && *id == id_)
            f.focus();
        else
            f.unfocus();
    }

private:
    WidgetId id_;
};

class UnfocusOperation final : public Operation {
public:
    void focusable(Focusable& f, const WidgetId*) override { f.unfocus(); }
};

class AnyFocused final : public Operation {
public:
    void focusable(Focusable& f, const WidgetId*) override { found = found || f.is_focused(); }
    bool found = false;
};

} // namespace platform::gui
