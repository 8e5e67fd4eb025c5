/*
 * Sends each log line either to the innermost live LogCapture or to stdout and stderr. One mutex
 * guards the active pointer and the captured lines, so threads can log while another reads a
 * capture. Each capture saves the one before it and puts it back when destroyed, so captures must
 * end in reverse order of creation.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& log_mutex() {
    // Built on first use, so logging during another file's static initialisation finds a working
    // mutex.
    static std::mutex mutex;
    return mutex;
}
LogCapture* active_capture = nullptr;

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Error: return "ERROR: ";
        case LogLevel::Warning: return "WARNING: ";
        case LogLevel::Print: break;
    }
    return "";
}
}  // namespace

void write_log(LogLevel level, std::string_view text) {
    const std::lock_guard lock(log_mutex());
    if (active_capture != nullptr) {
        active_capture->lines_.push_back({level, std::string(text)});
        return;
    }
    std::FILE* stream = level == LogLevel::Print ? stdout : stderr;
    // The precision bounds the read, since a string_view need not end in NUL.
    std::fprintf(stream, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(stream);
}

void log_print(std::string_view text) { write_log(LogLevel::Print, text); }
void log_warning(std::string_view text) { write_log(LogLevel::Warning, text); }
void log_error(std::string_view text) { write_log(LogLevel::Error, text); }

LogCapture::LogCapture() {
    const std::lock_guard lock(log_mutex());
    outer_ = active_capture;
    active_capture = this;
}

LogCapture::~LogCapture() {
    const std::lock_guard lock(log_mutex());
    active_capture = outer_;
}

std::vector<LogLine> LogCapture::lines() const {
    const std::lock_guard lock(log_mutex());
    // Returned by copy, because another thread may append once the lock is released.
    return lines_;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    const std::lock_guard lock(log_mutex());
    std::vector<std::string> out;
    for (const LogLine& line : lines_) {
        if (line.level == level) out.push_back(line.text);
    }
    return out;
}

bool LogCapture::contains(LogLevel level, std::string_view fragment) const {
    const std::lock_guard lock(log_mutex());
    // Reads lines_ directly: calling lines() here would lock the non-recursive mutex twice.
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void LogCapture::clear() {
    const std::lock_guard lock(log_mutex());
    lines_.clear();
}

}  // namespace engine
