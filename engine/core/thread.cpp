/*
 * Runs one callable at a time on a std::thread, passing its result through a member and its
 * progress through an atomic flag.
 */
#include "engine/core/thread.h"

#include <exception>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

Thread::~Thread() {
    if (worker_.joinable()) worker_.join();
}

Error Thread::start(std::function<Variant()> work) {
    if (is_alive()) return Error::Busy;
    if (!work) return Error::InvalidParameter;
    // Assigning to a std::thread that is still joinable would terminate the process.
    if (worker_.joinable()) worker_.join();
    result_ = Variant();
    // Set before the worker exists, or a quick worker's false could be overwritten.
    alive_.store(true, std::memory_order_release);
    try {
        worker_ = std::thread([this, work = std::move(work)] {
            try {
                result_ = work();
            } catch (const std::exception& error) {
                log_error(std::string("Thread work threw an exception: ") + error.what());
            } catch (...) {
                log_error("Thread work threw an exception of unknown type.");
            }
            // Stored after result_, so whoever reads false with acquire also sees the result.
            alive_.store(false, std::memory_order_release);
        });
    } catch (const std::system_error& error) {
        alive_.store(false, std::memory_order_release);
        log_error(std::string("Thread could not be created: ") + error.what());
        return Error::CantCreate;
    }
    return Error::Ok;
}

Variant Thread::join() {
    if (worker_.joinable()) worker_.join();
    return result_;
}

}  // namespace engine
