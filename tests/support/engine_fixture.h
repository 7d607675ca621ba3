// A host and a world for engine tests, with an in-memory store and a quiet log.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/memory_store.h"
#include "platform/register.h"
#include "platform/world.h"

namespace testing_support {

struct EngineFixture {
  EngineFixture() {
    engine::register_engine_types();
    host.log.set_echo(false);
    host.store = std::make_unique<engine::MemoryStore>();
    world = std::make_unique<engine::World>(host);
  }
  void frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) world->step(dt);
  }
  engine::Host host;
  std::unique_ptr<engine::World> world;
};

}  // namespace testing_support
