#pragma once
// The fuzz targets' check: a broken property stops the run at once, in every build, with the input saved.

inline void require(bool condition) {
    if (!condition) __builtin_trap();
}
