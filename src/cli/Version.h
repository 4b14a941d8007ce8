#pragma once

namespace cli {

// The version vmr24ctl --version prints and its /metrics names.
const char* Version();

}  // namespace cli
