#pragma once
// The calls both servers answer, the faults planned for them and the count of their requests.

#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "tools/cloud_servers/loopback_cloud.h"

namespace httplib {
struct Response;
}

namespace cloud_servers {

inline constexpr std::array<std::string_view, 5> IDENTITY_CALLS = {"signUp", "signInWithPassword", "update",
                                                                   "sendOobCode", "token"};
inline constexpr std::array<std::string_view, 10> API_CALLS = {
    "PUT /save",   "GET /save",     "POST /save/reset", "GET /ranking/profile", "PUT /ranking/username",
    "GET /rankings", "POST /purchase", "GET /grants",    "POST /grants/ack",     "DELETE /account"};

bool is_identity_call(std::string_view call);
bool is_call(std::string_view call);
// The fault of that name as the enumerator spells it ("ServerError").
std::optional<Fault> fault_named(std::string_view name);

// One --fault of the servers' program: "CALL=KIND[@AFTER][xTIMES]", e.g. "PUT /save=ServerError@2x3" (the
// third to fifth uploads fail).
struct FaultPlan {
    std::string call;
    Fault fault = Fault::ServerError;
    int after = 0;
    int times = 1;
};
// None when the text is not of that form or names an unknown call or fault.
std::optional<FaultPlan> parse_fault_plan(std::string_view text);

class FaultTable {
public:
    static constexpr std::chrono::seconds TIMEOUT_DELAY{25};
    static constexpr size_t HUGE_BODY_BYTES = size_t{50} << 20;

    // These throw std::invalid_argument for a name that is not a call.
    void plan(std::string_view call, Fault fault, int times, int after);
    void plan_answer(std::string_view call, int status, std::string body, int times);
    void clear();
    int requests(std::string_view call) const;

    // Counts a request of `call`; true when a planned answer took its place in `response`. A planned Timeout
    // holds the request and then lets it be answered normally.
    bool intercept(std::string_view call, httplib::Response& response);
    // Ends every held request at once, and those that come later straight away.
    void stop();

private:
    struct Answer {
        int status = 0;
        std::string body;
    };
    // monostate: the request is answered normally (the ones before a fault planned @AFTER).
    using Planned = std::variant<std::monostate, Fault, Answer>;

    // Each planned answer its count of times, in order.
    void append(std::string_view call, std::initializer_list<std::pair<Planned, int>> runs);
    bool answer_fault(std::string_view call, Fault fault, httplib::Response& response);
    // Waits until stop(), or at most `limit`; true when stopped.
    bool hold(std::chrono::seconds limit);

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, std::deque<Planned>, std::less<>> planned_;
    std::map<std::string, int, std::less<>> requests_;
};

}  // namespace cloud_servers
