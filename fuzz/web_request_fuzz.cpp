// The request handling uchet-web owns, from the parsed HTTP message on: the target's path and
// query values, the route choice, the window texts and the token check, and the Host check
// (of the target's bytes as a Host value). Input: the method byte, then the target and the
// Authorization value separated by a newline.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "web/host_names.h"
#include "sample_state.h"
#include "web/site.h"

namespace {

web::Site& fuzzSite() {
    static web::BoardStore store({"08:00", "20:30"}, uchet::systemEnv());
    static web::Site site{
        store, uchet::systemEnv(), web::AccessToken("0123456789abcdef-token"), "0.0.0", 60000, "regular", "bold"};
    static const bool kPublished = (web_test::publishSample(store), true);
    (void)kPublished;
    return site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr const char* kMethods[] = {"GET", "HEAD", "POST", "OPTIONS"};
    const std::string_view method = kMethods[data[0] % 4];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t newline = rest.find('\n');
    const std::string_view target = rest.substr(0, newline);
    const std::string_view authorization =
        newline == std::string_view::npos ? std::string_view{} : rest.substr(newline + 1);
    const web::HttpResponse response = web::respond(fuzzSite(), {method, target, authorization});
    if (response.status < 200 || response.status > 599) __builtin_trap();
    // A Host that is let in is made of a name's or an address's characters only.
    static const web::HostNames kHosts({"192.168.5.20", "board.plant.example"});
    if (kHosts.allows(target) &&
        target.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.:[]") !=
            std::string_view::npos) {
        __builtin_trap();
    }
    return 0;
}
