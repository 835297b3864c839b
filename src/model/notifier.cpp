// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/notifier.h"

#include <utility>
#include <vector>

namespace vw {

// The moved-from subscription is left empty, so its destructor cancels nothing and only this one
// unregisters the callback.
Subscription::Subscription(Subscription&& other) noexcept
    : cancel_(std::exchange(other.cancel_, nullptr)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // Cancels whatever this subscription held before it takes over the other's, so the old
    // registration does not stay behind with no owner.
    reset();
    cancel_ = std::exchange(other.cancel_, nullptr);
  }
  return *this;
}

Subscription::~Subscription() { reset(); }

void Subscription::reset() {
  // The cancel function is taken out before it runs, so a second reset, or the destructor after a
  // reset, does nothing.
  if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
}

Subscription Notifier::subscribe(std::function<void()> callback) {
  const std::uint64_t id = next_++;
  listeners_->emplace(id, std::make_shared<const std::function<void()>>(std::move(callback)));
  // The lambda keeps only a weak pointer to the map, so once the notifier and its map are gone,
  // cancelling does nothing.
  return Subscription([registry = std::weak_ptr<Listeners>(listeners_), id] {
    if (auto listeners = registry.lock()) listeners->erase(id);
  });
}

void Notifier::notify() const {
  std::vector<std::uint64_t> ids;
  // Ids are copied first because callbacks may subscribe or unsubscribe while the loop runs; a
  // callback added during notify is not called this round, and a removed one fails the find below.
  for (const auto& entry : *listeners_) ids.push_back(entry.first);
  for (auto id : ids) {
    auto it = listeners_->find(id);
    if (it == listeners_->end()) continue;
    auto callback = it->second;  // keeps it alive should it unsubscribe itself
    (*callback)();
  }
}

}  // namespace vw
