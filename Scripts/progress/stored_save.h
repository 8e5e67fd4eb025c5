#pragma once
// The save as last read from or committed to disk, kept with the bytes it stands for, so that an operation's load
// and the reward capture of its commit parse the file once. The bytes are the identity: whatever changed the file
// (another writer, a restore, a test) changed them, and then they are parsed anew.

#include <memory>
#include <string>

#include "engine/core/config_file.h"
#include "engine/core/error.h"

namespace stored_save {

struct Parsed {
    engine::Error error = engine::Error::Ok;
    // Never null; on a parse error it is the failed file, with its line and message.
    std::shared_ptr<const engine::ConfigFile> state;
};

// `bytes` parsed: the kept state when they are the bytes last kept, else parsed now and kept when they parse.
Parsed parse(const std::string& bytes);
// After a commit: `state` is what `bytes`, now on disk, parse to. Drops a read-once answer.
void keep(std::string bytes, const engine::ConfigFile& state);

// Inside a read-once scope, the first load's answer for `path`: its state, or null for a failure already logged.
struct Answer {
    std::shared_ptr<const engine::ConfigFile> state;
};
void open_read_once();
void close_read_once();
const Answer* read_once_answer(const std::string& path);
// Kept only while a scope is open.
void remember_answer(const std::string& path, std::shared_ptr<const engine::ConfigFile> state);
// A write that was lost: what a scope remembered may be what it would have written.
void drop_answer();

}  // namespace stored_save
