/*
 * Answers billing calls where there is no store: a call here logs an error with its own name and
 * emits no signal. Of these calls only purchase() returns a value, so its caller learns at once
 * that no checkout follows.
 */
#include "engine/platform/billing.h"

#include "engine/core/log.h"

namespace engine {
namespace {

void report_absent(const char* call) {
    log_error(std::string("BillingPlugin::") + call + " was called, but this platform has no store.");
}

}  // namespace

void NoBillingPlugin::connect() { report_absent("connect"); }

void NoBillingPlugin::query_product_details(const std::vector<std::string>&) {
    report_absent("query_product_details");
}

void NoBillingPlugin::query_purchases() { report_absent("query_purchases"); }

void NoBillingPlugin::set_obfuscated_account_id(const std::string&) { report_absent("set_obfuscated_account_id"); }

int NoBillingPlugin::purchase(const std::string&) {
    report_absent("purchase");
    return kBillingUnavailable;
}

}  // namespace engine
