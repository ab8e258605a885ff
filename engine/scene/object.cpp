/*
 * Issues ids from 1 upward and marks the shared lifeline dead on destruction.
 */
#include "engine/scene/object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : life_(std::make_shared<Lifeline>()), id_(nextId++) {}

Object::~Object() {
  life_->alive = false;
}

}  // namespace engine
