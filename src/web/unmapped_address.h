#pragma once

#include <boost/asio/ip/address.hpp>

namespace web {

// An address in one form: an IPv4 one also when it came mapped into IPv6 ("::ffff:10.1.2.3",
// as a socket on "::" sees an IPv4 client), so that clients, Host headers and the addresses a
// connection was reached at compare alike whichever family carried them.
inline boost::asio::ip::address unmappedAddress(const boost::asio::ip::address& address) {
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6());
    }
    return address;
}

}  // namespace web
