// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An immutable list whose elements are shared between versions: changing one element of a
// hundred makes a new list of a hundred pointers and one new element, so unlimited undo
// history of a large circuit stays cheap.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace vw {

// The whole list is one shared pointer to an immutable vector of pointers to immutable elements,
// so copying a list copies only that pointer. A default-built list holds null, and size, begin,
// end and find treat null as empty through items().
template <typename T>
class SharedList {
  using Items = std::vector<std::shared_ptr<const T>>;

 public:
  // Wraps the vector's iterator and dereferences twice, so callers see const T and never the
  // shared pointers.
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;

    const_iterator() = default;
    explicit const_iterator(typename Items::const_iterator it) : it_(it) {}
    const T& operator*() const { return **it_; }
    const T* operator->() const { return it_->get(); }
    const T& operator[](difference_type n) const { return *it_[n]; }
    const_iterator& operator++() { return ++it_, *this; }
    const_iterator operator++(int) { return const_iterator(it_++); }
    const_iterator& operator--() { return --it_, *this; }
    const_iterator operator--(int) { return const_iterator(it_--); }
    const_iterator& operator+=(difference_type n) { return it_ += n, *this; }
    const_iterator& operator-=(difference_type n) { return it_ -= n, *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return a.it_ - b.it_;
    }
    // Ordering and equality compare the wrapped positions, so two iterators compare meaningfully
    // only within one list version.
    friend auto operator<=>(const const_iterator&, const const_iterator&) = default;
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

   private:
    typename Items::const_iterator it_;
  };

  SharedList() = default;
  // Each element is moved into its own shared allocation; the versions made later by appended,
  // replaced and removedIf reuse these pointers instead of copying elements.
  explicit SharedList(std::vector<T> items) {
    Items shared;
    shared.reserve(items.size());
    for (auto& item : items) shared.push_back(std::make_shared<const T>(std::move(item)));
    items_ = std::make_shared<const Items>(std::move(shared));
  }

  std::size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  // Does not go through items(), so the list must be non-empty and i must be below size().
  const T& operator[](std::size_t i) const { return *(*items_)[i]; }
  const_iterator begin() const { return const_iterator(items().begin()); }
  const_iterator end() const { return const_iterator(items().end()); }

  // The element with that id, or null.
  const T* find(std::string_view id) const {
    // Linear scan in list order, so the first element with that id wins when ids repeat; T needs
    // an id member comparable with a string_view.
    for (const auto& item : items())
      if (item->id == id) return item.get();
    return nullptr;
  }

  SharedList appended(T item) const {
    // Copies the vector of pointers, one per element, and adds one new element; this list is left
    // as it was.
    Items next = items();
    next.push_back(std::make_shared<const T>(std::move(item)));
    return SharedList(std::move(next));
  }
  SharedList replaced(std::size_t index, T item) const {
    Items next = items();
    // index must be below size(); every other element stays shared with this list.
    next[index] = std::make_shared<const T>(std::move(item));
    return SharedList(std::move(next));
  }
  // This very list when nothing matches.
  template <typename Pred>
  SharedList removedIf(Pred pred) const {
    Items next;
    next.reserve(size());
    for (const auto& item : items())
      if (!pred(*item)) next.push_back(item);
    // Removal can only shrink the vector, so an unchanged size means nothing matched.
    if (next.size() == size()) return *this;
    return SharedList(std::move(next));
  }

  std::vector<T> toVector() const {
    std::vector<T> out;
    out.reserve(size());
    // Unlike the other operations, this copies every element itself.
    for (const auto& item : items()) out.push_back(*item);
    return out;
  }

  // Same elements, not merely equal ones: a cheap test that nothing was replaced.
  friend bool operator==(const SharedList& a, const SharedList& b) {
    // The second test also makes a null list equal to one holding an empty vector.
    return a.items_ == b.items_ || a.items() == b.items();
  }

 private:
  // Takes a vector of pointers that is already built; appended, replaced and removedIf make their
  // new versions through here.
  explicit SharedList(Items items) : items_(std::make_shared<const Items>(std::move(items))) {}
  const Items& items() const {
    // A function-local static gives a null list a real, empty vector to iterate and search.
    static const Items none;
    return items_ ? *items_ : none;
  }

  std::shared_ptr<const Items> items_;
};

}  // namespace vw
