// A test that runs on both database engines: TEST_P over EngineTest, instantiated with BothEngines().
// The server engine skips with the reason only where its binaries are missing.
#pragma once

#include <gtest/gtest.h>

#include "support/PostgresCluster.h"
#include "support/MissingTool.h"

namespace yearend::testing {

class EngineTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (auto why = EngineMissing(GetParam())) YEAREND_SKIP_WHEN_MISSING(*why);
  }
};

inline std::string EngineLabel(const ::testing::TestParamInfo<Engine>& info) { return EngineName(info.param); }
inline auto BothEngines() { return ::testing::Values(Engine::Sqlite, Engine::Postgres); }

}  // namespace yearend::testing
