#pragma once
// Builds a save copy from settings text in a test; a text that does not parse fails the test.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/config_file.h"

inline engine::ConfigFile parsed(const std::string& text) {
    engine::ConfigFile file;
    EXPECT_EQ(file.parse(text), engine::Error::Ok) << file.parse_error_message();
    return file;
}
