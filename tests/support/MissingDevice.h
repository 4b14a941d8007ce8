#pragma once

// A device path that names nothing, and the cause the window gives for it
// on every system.
inline constexpr char kMissingDevice[] = "/nonexistent/ttyVMR24";
inline constexpr char kMissingDeviceCause[] =
    "ポート /nonexistent/ttyVMR24 が見つかりません。通信設定でポートを確認してください。";
