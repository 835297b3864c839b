#pragma once
// The long-lived state the pages read and act on. Owned by the shell for the whole run.

namespace vw {
class WorkspaceStore;
}

namespace vw::app {

struct AppContext {
  WorkspaceStore& workspace;
};

}  // namespace vw::app
