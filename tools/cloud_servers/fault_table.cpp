/*
 * Decides, request by request, whether a call gets its normal answer or a planned one. Plans are
 * appended to a queue kept per call, and intercept() takes one entry off the front for each
 * request until that queue is empty. One mutex guards the queues, the request counts and the stop
 * flag; it is released before a fault is carried out, because a fault may wait for a long time.
 * stop() ends such waits for good, as the flag is not lowered again.
 */
#include "tools/cloud_servers/fault_table.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "tools/cloud_servers/server_io.h"

namespace cloud_servers {
namespace {

// parse_fault_plan() matches these as prefixes and takes the first hit, so no name may be the
// beginning of another.
constexpr std::array<std::pair<std::string_view, Fault>, 10> FAULT_NAMES = {{
    {"Timeout", Fault::Timeout},
    {"ServerError", Fault::ServerError},
    {"Unauthorized", Fault::Unauthorized},
    {"BadRequest", Fault::BadRequest},
    {"Conflict", Fault::Conflict},
    {"MalformedJson", Fault::MalformedJson},
    {"HugeBody", Fault::HugeBody},
    {"WrongTypes", Fault::WrongTypes},
    {"MarkupText", Fault::MarkupText},
    {"NeverAnswers", Fault::NeverAnswers},
}};

constexpr std::string_view MARKUP = "[b]x[/b] <i>y</i>";

// Each key the client reads from the call's answer, holding a JSON type it cannot take for it.
Json wrong_types(std::string_view call) {
    const Json signed_in = {{"idToken", 7}, {"refreshToken", false}, {"localId", Json::array()},
                            {"email", 5}, {"expiresIn", Json::object()}};
    if (call == "signUp" || call == "signInWithPassword" || call == "update") return signed_in;
    if (call == "sendOobCode") return {{"email", 0}};
    // This call spells its keys with underscores where the account calls use camel case, so it
    // needs an answer of its own.
    if (call == "token")
        return {{"id_token", 7}, {"refresh_token", false}, {"user_id", Json::array()}, {"expires_in", Json::object()}};
    if (call == "PUT /save") return {{"revision", "2"}, {"ranking_synced", "true"}};
    if (call == "GET /save") return {{"data", 12}, {"revision", "3"}};
    if (call == "POST /save/reset") return {{"revision", "1"}};
    if (call == "GET /ranking/profile" || call == "PUT /ranking/username") return {{"profile", "me"}};
    if (call == "GET /rankings") return {{"entries", Json::object()}, {"next_cursor", 3}, {"self", "me"}};
    if (call == "POST /purchase") return {{"pending", "no"}};
    if (call == "GET /grants") return {{"grants", {{"id", 1}, {"crystals", "100"}}}};
    // POST /grants/ack and DELETE /account end up here, with no key of the wrong type to offer.
    return Json::object();
}

bool parse_count(std::string_view text, int& out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end check refuses trailing text such as "3a", from_chars reports overflow, and the last
    // test refuses "-1". `out` may have been written even on failure, so the caller has to drop
    // it.
    return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

}  // namespace

bool is_identity_call(std::string_view call) {
    return std::find(IDENTITY_CALLS.begin(), IDENTITY_CALLS.end(), call) != IDENTITY_CALLS.end();
}

bool is_call(std::string_view call) {
    return is_identity_call(call) || std::find(API_CALLS.begin(), API_CALLS.end(), call) != API_CALLS.end();
}

std::optional<Fault> fault_named(std::string_view name) {
    for (const auto& [fault_name, fault] : FAULT_NAMES)
        if (fault_name == name) return fault;
    return std::nullopt;
}

// Splits at the first "=", which no call name contains. "GET /save=Timeout@1x2" leaves "@1x2"
// after the fault's name; the part from "x" gives times 2, the remaining "@1" gives after 1, so
// the second and third requests are held.
std::optional<FaultPlan> parse_fault_plan(std::string_view text) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || !is_call(text.substr(0, equals))) return std::nullopt;
    FaultPlan plan{.call = std::string(text.substr(0, equals))};
    const std::string_view rest = text.substr(equals + 1);
    for (const auto& [name, fault] : FAULT_NAMES) {
        if (!rest.starts_with(name)) continue;
        std::string_view counts = rest.substr(name.size());
        // The times are cut off the end first, so that what remains is either empty or "@" with a
        // number. Zero times is refused, while "@0" is accepted and equals leaving it out.
        if (const size_t x = counts.find('x'); x != std::string_view::npos) {
            if (!parse_count(counts.substr(x + 1), plan.times) || plan.times == 0) return std::nullopt;
            counts = counts.substr(0, x);
        }
        if (!counts.empty() && (counts[0] != '@' || !parse_count(counts.substr(1), plan.after))) return std::nullopt;
        plan.fault = fault;
        return plan;
    }
    return std::nullopt;
}

void FaultTable::append(std::string_view call, std::initializer_list<std::pair<Planned, int>> runs) {
    // Checked before the map is touched, so a mistyped name fails loudly instead of filling a
    // queue that no request would ever read.
    if (!is_call(call)) throw std::invalid_argument("not a call of the loopback servers: " + std::string(call));
    const std::lock_guard lock(mutex_);
    // New entries go behind those still waiting for the call, so a second plan's `after` counts
    // from the end of the first plan.
    auto& queue = planned_[std::string(call)];
    for (const auto& [planned, count] : runs)
        for (int i = 0; i < count; ++i) queue.push_back(planned);
}

void FaultTable::plan(std::string_view call, Fault fault, int times, int after) {
    // With after 2 and times 3 the queue gains two empty entries and then three faults. A count of
    // zero or less adds nothing.
    append(call, {{std::monostate{}, after}, {fault, times}});
}

void FaultTable::plan_answer(std::string_view call, int status, std::string body, int times) {
    append(call, {{Answer{status, std::move(body)}, times}});
}

// Drops the plans only; the request counts carry on.
void FaultTable::clear() {
    const std::lock_guard lock(mutex_);
    planned_.clear();
}

int FaultTable::requests(std::string_view call) const {
    const std::lock_guard lock(mutex_);
    const auto it = requests_.find(call);
    return it == requests_.end() ? 0 : it->second;
}

bool FaultTable::intercept(std::string_view call, httplib::Response& response) {
    Planned planned;
    {
        const std::lock_guard lock(mutex_);
        // Counted before the queue is looked at, so faulted and normally answered requests both
        // show up in requests().
        ++requests_[std::string(call)];
        const auto it = planned_.find(call);
        if (it == planned_.end() || it->second.empty()) return false;
        planned = it->second.front();
        it->second.pop_front();
    }
    // The lock is gone by now, and it has to be: hold() takes the same mutex, which is not
    // recursive, and other calls must get through while this one waits.
    if (const Fault* fault = std::get_if<Fault>(&planned)) return answer_fault(call, *fault, response);
    if (const Answer* answer = std::get_if<Answer>(&planned)) {
        response.status = answer->status;
        response.set_content(answer->body, "application/json");
        return true;
    }
    // An empty entry was used up, which brings the fault behind it one request closer.
    return false;
}

bool FaultTable::answer_fault(std::string_view call, Fault fault, httplib::Response& response) {
    const bool identity = is_identity_call(call);
    switch (fault) {
        case Fault::Timeout:
            // Running out the full delay returns false and the request is then answered normally;
            // only a stop during the wait gives the 503.
            if (!hold(TIMEOUT_DELAY)) return false;
            response.status = 503;
            return true;
        case Fault::NeverAnswers:
            // hold() returns false after each hour, so the loop ends only through stop().
            while (!hold(std::chrono::hours(1))) {
            }
            response.status = 503;
            return true;
        case Fault::ServerError: answer_json(response, 500, {{"error", "Server is busy."}}); return true;
        case Fault::Unauthorized: answer_json(response, 401, {{"error", "Unauthorized."}}); return true;
        case Fault::BadRequest: answer_json(response, 400, {{"error", {{"message", "INVALID_ARGUMENT"}}}}); return true;
        case Fault::Conflict:
            answer_json(response, 409, {{"error", "The cloud save changed since that revision."}});
            return true;
        case Fault::MalformedJson:
            response.status = 200;
            // The string opened after "data" is never closed, so the status reports success and
            // the failure shows only when the body is parsed.
            response.set_content(R"({"revision": 3, "data": "[save])", "application/json");
            return true;
        case Fault::HugeBody:
            response.status = 200;
            // The body is produced in pieces on demand instead of being built in memory. The
            // provider runs after this function has returned, so it captures `this` and the table
            // must outlive the transfer.
            response.set_content_provider(
                HUGE_BODY_BYTES, "application/json",
                [this](size_t offset, size_t length, httplib::DataSink& sink) {
                    static constexpr std::string_view HEAD = R"({"data":")", TAIL = R"("})";
                    static constexpr size_t TAIL_AT = HUGE_BODY_BYTES - TAIL.size();
                    // A zero limit only asks whether stop() was called; returning false then
                    // breaks off the transfer.
                    if (hold(std::chrono::seconds(0))) return false;
                    std::string chunk(std::min<size_t>(length, 64 << 10), 'x');
                    for (size_t i = 0; i < chunk.size(); ++i) {
                        // Positions are absolute within the body, so the pieces join up wherever
                        // the library cuts them: 9 bytes of head, filler, then the 2 bytes of tail
                        // from 52,428,798 on. The whole is one valid JSON object.
                        const size_t at = offset + i;
                        if (at < HEAD.size()) chunk[i] = HEAD[at];
                        else if (at >= TAIL_AT) chunk[i] = TAIL[at - TAIL_AT];
                    }
                    return sink.write(chunk.data(), chunk.size());
                });
            return true;
        case Fault::WrongTypes: answer_json(response, 200, wrong_types(call)); return true;
        case Fault::MarkupText:
            // The two servers shape errors differently: the identity calls nest the text under
            // "message", the API calls hold it directly in "error".
            answer_json(response, 500,
                        identity ? Json{{"error", {{"message", MARKUP}}}} : Json{{"error", MARKUP}});
            return true;
    }
    return false;
}

bool FaultTable::hold(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    // The predicate is tested before waiting, so a hold that begins after stop() returns at once,
    // and a spurious wake-up does not end one early.
    return stopped_.wait_for(lock, limit, [this] { return stopping_; });
}

void FaultTable::stop() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that a thread between testing the flag and going to sleep cannot
        // miss the notification.
        stopping_ = true;
    }
    stopped_.notify_all();
}

}  // namespace cloud_servers
