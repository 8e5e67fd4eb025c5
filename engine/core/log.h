#pragma once
// Process-wide log: errors are developer faults, warnings are oddities from outside, prints are information.
// Thread-safe. Tests install a LogCapture to assert on exact lines.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Print, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void log_print(std::string_view text);
void log_warning(std::string_view text);
void log_error(std::string_view text);

// While alive, every line is recorded here instead of going to the console (the innermost capture wins).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts(LogLevel level) const;
    // True when some line of the level contains the fragment.
    bool contains(LogLevel level, std::string_view fragment) const;
    void clear();

private:
    friend void write_log(LogLevel, std::string_view);
    LogCapture* outer_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
