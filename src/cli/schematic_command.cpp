#include "cli/commands.h"

namespace vw::cli {

int schematicCommand(const Args&) { throw CommandError{"not available in this build yet"}; }

}  // namespace vw::cli
