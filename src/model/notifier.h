// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Change notification for the stores: callbacks registered by views, called once per change.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace vw {

// Keeps a callback registered while it lives; harmless if it outlives the store.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& other) noexcept;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription();
  void reset();

 private:
  std::function<void()> cancel_;
};

class Notifier {
 public:
  Subscription subscribe(std::function<void()> callback);
  // Calls every registered callback in registration order. A callback may unsubscribe
  // others (or itself); those are no longer called.
  void notify() const;

 private:
  using Listeners = std::map<std::uint64_t, std::shared_ptr<const std::function<void()>>>;
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
  std::uint64_t next_ = 0;
};

}  // namespace vw
