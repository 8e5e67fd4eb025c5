# The build players get: sourced by scripts/run, and by scripts/test's guard so both build exactly the same thing.

# player_build DIR: configures DIR as a release build with no development tools and builds the game with its
# resources.
player_build() {
  local dir=$1
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" --target marrowkeep
}
