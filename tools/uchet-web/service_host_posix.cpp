#include "service_host.h"

namespace uchet_web {

void addServiceOptions(cli::CommandLine&, ServiceOptions&) {}

int runAsAsked(const ServiceOptions&, const std::function<int()>& serve) { return serve(); }

void writeServiceLog(const std::string&) {}

}  // namespace uchet_web
