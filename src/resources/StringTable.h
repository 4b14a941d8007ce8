#pragma once

// The application's texts, addressed by their resource ids. Every text the
// user reads comes from here, exactly as it is to appear.
namespace strings {

enum Id : int {
    AppTitle = 128,
    DocumentType = 129,
    ManualFileName = 130,
    PortCannotOpen = 131,
    NoReplyAtAddress = 132,
    ErrorReplyOpen = 133,
    ErrorReplyAddress = 134,
    CompletedNormally = 135,
    InputValueError = 136,
    InputRangeErrorCaption = 137,
    WriteTitle = 138,
    WriteQuestion = 139,
    ReadTitle = 140,
    ReadQuestion = 141,
    MonitorTitle = 142,
    MonitorStartQuestion = 143,
    ChooseFolderTitle = 144,
    FixedFontFace = 147,
    SaveFileFailed = 150,
    SavingToFile = 151,
    MonitorEndQuestion = 152,
    ReadingError = 153,
    MonitorStart = 154,
    MonitorEnd = 155,
    AcquireLogsQuestion = 158,
    AcquireLogsTitle = 160,
    NoLogData = 161,
    CannotEnterSettingMode = 162,
    LogInfoUnreadable = 163,
    EndedAbnormally = 170,
    MeterLogging = 171,

    // Command prompts: status-bar text, a line break, tool-tip text.
    WritePrompt = 32771,
    ReadPrompt = 32772,
    CommSettingsPrompt = 32773,
    MonitorPrompt = 32791,
    AcquireLogsPrompt = 32796,
    IdlePrompt = 57345,

    // Shell failures that the framework would otherwise report in its own words.
    OpenFileFailed = 61700,
    ManualNotFound = 61701,
    LogFileCannotBeCreated = 61702,
    ExitDuringOperation = 61703,
    ManualViewerMissing = 61704,

    // The communication settings' refusal of a gateway that could never be reached.
    GatewayTextInvalid = 61705,

    // A monitor file that was made but could not take a line (a full disk).
    MonitorFileUnwritable = 61710,

    // A USB adapter whose latency timer (%1 ms) slows every exchange.
    SlowUsbAdapter = 61720,
};

// The text of a string id (UTF-8); an unknown id gives the empty text.
const char* LoadString(int id);

}  // namespace strings
