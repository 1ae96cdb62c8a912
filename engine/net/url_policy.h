// engine/net/url_policy.h — which addresses a web request may go to.
#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Empty when `url` may be requested, otherwise why not: only https, or plain http to a loopback
/// host (localhost, 127.0.0.0/8, [::1]) where nothing leaves the machine.
[[nodiscard]] std::string urlRefusal(std::string_view url);

/// The host part of an http or https address (brackets of an IPv6 host removed); empty when the
/// address has none.
[[nodiscard]] std::string urlHost(std::string_view url);

} // namespace engine
