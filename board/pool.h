#pragma once
// Pool<T>: a fixed set of connections shared by threads. A Lease borrows one for a call and gives it back;
// a borrower waits while all are out. A lease may drop its connection (it broke), and the pool makes a new
// one the next time it is needed.
//
//   board::Pool<Conn> pool(8, [] { return std::make_unique<Conn>(); });
//   { board::Pool<Conn>::Lease c(pool); c->Query(...); }
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace board {

template <class T>
class Pool {
 public:
  using Make = std::function<std::unique_ptr<T>()>;  // may throw

  Pool(int size, Make make) : make_(std::move(make)), free_(std::max(1, size)) {}

  // Adds an already made connection to the idle set.
  void Put(std::unique_ptr<T> connection) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }

  class Lease {
   public:
    explicit Lease(Pool& pool) : pool_(pool) {
      {
        std::unique_lock lock(pool_.mutex_);
        pool_.returned_.wait(lock, [&] { return pool_.free_ > 0; });
        --pool_.free_;
        if (!pool_.idle_.empty()) {
          connection_ = std::move(pool_.idle_.back());
          pool_.idle_.pop_back();
        }
      }
      if (!connection_) {
        try {
          connection_ = pool_.make_();
        } catch (...) {
          Release();
          throw;
        }
      }
    }
    ~Lease() { Release(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    T* operator->() { return connection_.get(); }
    T& operator*() { return *connection_; }
    // The connection is broken: it is closed instead of going back.
    void Drop() { connection_.reset(); }

   private:
    void Release() {
      std::lock_guard lock(pool_.mutex_);
      if (connection_) pool_.idle_.push_back(std::move(connection_));
      ++pool_.free_;
      pool_.returned_.notify_one();
    }
    Pool& pool_;
    std::unique_ptr<T> connection_;
  };

 private:
  Make make_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<T>> idle_;
  int free_;  // connections not lent out (idle or not yet made)
};

}  // namespace board
