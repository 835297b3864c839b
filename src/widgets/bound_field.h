// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A field that edits a value held by a store: a number field, the sketch editor, a label. The
// store reports every change back, and the binding decides what the field shows. A value that
// did not come from the field's own typing (undo, redo, another view, a load) is shown at once,
// whether or not the field has focus; a value the field's own typing stored is not written back,
// so half-typed text ("4.", "") and the caret stay where they are. Typing therefore always starts
// from what the store holds and never sends a stale value back.

#include <functional>
#include <optional>
#include <utility>

namespace vw::app {

template <typename T>
class BoundField {
 public:
  using Read = std::function<std::optional<T>()>;  // the store's value; none without a subject
  using Show = std::function<void(const T&)>;      // writes a value into the field

  BoundField(Read read, Show show) : read_(std::move(read)), show_(std::move(show)) {}
  BoundField(const BoundField&) = delete;
  BoundField& operator=(const BoundField&) = delete;

  // After every change of the store: shows the store's value unless the field stands for it.
  void refresh() {
    if (typing_) return;  // typed() takes the stored value when the edit is done
    std::optional<T> value = read_();
    if (!value || value == shown_) return;
    shown_ = std::move(value);
    showing_ = true;
    show_(*shown_);
    showing_ = false;
  }

  // The field's own edit: `store` hands the field's text to the store. A change signal that the
  // field raises while a value is being shown is not typing and is ignored.
  template <typename Store>
  void typed(Store&& store) {
    if (showing_) return;
    typing_ = true;
    std::forward<Store>(store)();
    typing_ = false;
    shown_ = read_();
  }

  // Another subject (another part or microcontroller): the next refresh shows its value.
  void forget() { shown_.reset(); }

 private:
  Read read_;
  Show show_;
  std::optional<T> shown_;  // the store's value the field's text stands for
  bool typing_ = false;
  bool showing_ = false;
};

}  // namespace vw::app
