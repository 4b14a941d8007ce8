#pragma once

// The application's texts, addressed by their resource ids. Every text the
// user reads comes from here, exactly as it is to appear. The ids are grouped
// by window, and so are their texts (the *Texts.cpp beside this file).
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

    // Command prompts, each under its command's id: status-bar text, a line
    // break, tool-tip text (none for a command without a tool-bar button).
    WritePrompt = 32771,
    ReadPrompt = 32772,
    CommSettingsPrompt = 32773,
    ManualPrompt = 32779,
    MonitorPrompt = 32791,
    AcquireLogsPrompt = 32796,
    ViewTrafficPrompt = 32800,
    LineWindowPrompt = 32801,
    IdlePrompt = 57345,
    FileNewPrompt = 57600,
    FileOpenPrompt = 57601,
    FileClosePrompt = 57602,
    FileSavePrompt = 57603,
    FileSaveAsPrompt = 57604,
    RecentFilePrompt = 57616,
    EditCopyPrompt = 57634,
    EditPastePrompt = 57637,
    EditUndoPrompt = 57643,
    WindowArrangePrompt = 57649,
    WindowCascadePrompt = 57650,
    WindowTilePrompt = 57651,
    AppAboutPrompt = 57664,
    AppExitPrompt = 57665,
    NextPanePrompt = 57680,
    PreviousPanePrompt = 57681,
    ViewToolBarPrompt = 59392,
    ViewStatusBarPrompt = 59393,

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

    // A port whose device went away while in use, and a monitor opening it anew.
    PortLost = 61730,
    MonitorReopening = 61731,  // %1 seconds until the next try
    MonitorResumed = 61732,

    // The main frame: its menus, their commands ("\t" shortcut, "&" mnemonic), the tool bar.
    FileMenu = 62000,
    EditMenu = 62001,
    CommMenu = 62002,
    ViewMenu = 62003,
    WindowMenu = 62004,
    HelpMenu = 62005,
    ToolBarTitle = 62006,
    WriteMenuText = 62020,
    ReadMenuText = 62021,
    CommSettingsMenuText = 62022,
    MonitorMenuText = 62023,
    AcquireLogsMenuText = 62024,
    LineWindowMenuText = 62025,
    ManualMenuText = 62026,
    FileNewMenuText = 62027,
    FileOpenMenuText = 62028,
    FileCloseMenuText = 62029,
    FileSaveMenuText = 62030,
    FileSaveAsMenuText = 62031,
    RecentFileMenuText = 62032,
    EditCopyMenuText = 62033,
    EditPasteMenuText = 62034,
    EditUndoMenuText = 62035,
    WindowArrangeMenuText = 62036,
    WindowCascadeMenuText = 62037,
    WindowTileMenuText = 62038,
    AppAboutMenuText = 62039,
    AppExitMenuText = 62040,
    ViewToolBarMenuText = 62041,
    ViewStatusBarMenuText = 62042,
    ViewTrafficMenuText = 62043,

    // The shell's buttons, file dialogs, document windows and status bar.
    OkButton = 62200,
    CancelButton = 62201,
    YesButton = 62202,
    NoButton = 62203,
    OpenFileTitle = 62204,
    SaveAsTitle = 62205,
    AllFilesFilter = 62206,
    CsvFilesFilter = 62207,
    FileNotSaved = 62208,      // %1 the file, %2 why
    TrendWindowTitle = 62209,  // %1 the device name
    ResultOfDocument = 62210,  // after a question or a result: %1 the document, %2 its address
    LineHeldBy = 62211,            // the status bar while the line is in use: %1 who uses it
    LineHeldByOperation = 62212,   // %1 the document, %2 its operation's title
    LineHeldByLineWindow = 62213,  // %1 the line window's job
    ProgressPercent = 62214,       // beside a long job's bar: %1 the share done
    ProgressEndsAt = 62215,        // after the share: %1 the time it should end
    // A field in error, one line each under the input error, and what it takes.
    InputErrorField = 62216,         // %1 the field, %2 what it takes
    InputErrorFieldInGroup = 62217,  // %1 the group, %2 the field's caption
    InputRangeSpan = 62218,          // %1 the least, %2 the most
    InputRangeChoice = 62219,        // %1 a list item, %2 the numbers
    AboutTitle = 62220,
    AboutVersion = 62221,
    AboutCopyright = 62222,
    AboutBuild = 62223,  // %1 the build's version
    // Closing a document whose settings differ from what was last saved, opened or read.
    SaveChangesQuestion = 62225,  // %1 the document
    SaveButton = 62226,
    DiscardButton = 62227,
    MachineSetTitle = 62230,
    DeviceNameLabel = 62231,
    CommAddressLabel = 62232,
    FieldColon = 62233,
    CommSettingsTitle = 62240,
    PortGroup = 62241,
    SpeedGroup = 62242,
    ByteSizeGroup = 62243,
    StopBitGroup = 62244,
    ParityGroup = 62245,
    EchoGroup = 62246,
    PortPlus12 = 62247,
    DeviceLabel = 62248,
    DeviceOverridden = 62249,  // %1 the environment variable
    MonitoringGroup = 62250,
    IntervalLabel = 62251,
    Seconds = 62252,
    SaveMonitorResults = 62253,
    MonitorFolderGroup = 62254,
    BrowseButton = 62255,
    LogFolderGroup = 62256,

    // The line window: its controls, its progress, its table and each meter's result.
    LineCaption = 62400,  // the controls' texts carry their mnemonics ("&")
    LineFound = 62401,  // %1 meters
    LineDetailsPlaceholder = 62402,
    LineReading = 62403,
    LineScan = 62404,
    LineStop = 62405,
    LineAddressRange = 62406,  // between the first and the last address
    LineProbeTime = 62407,
    LineOpen = 62408,
    LineOpenTip = 62409,
    LineWrite = 62410,
    LineWriteTip = 62411,
    LineCompare = 62412,
    LineCompareTip = 62413,
    LineMonitorTip = 62414,
    LineSaveCsv = 62415,
    LineProbing = 62416,  // %1 the address, %2 what was found, %3 the share done and the end
    LineScanStopped = 62417,
    LineScanEnded = 62418,
    LineWriteTitle = 62419,
    LineSettingsFileFilter = 62420,
    LineWriteQuestion = 62421,  // %1 meters, %2 the file
    LineWriting = 62422,        // %1 meters, %2 ended, %3 the share done and the end
    LineWriteEnded = 62424,     // %1 meters, %2 succeeded
    LineCompareTitle = 62425,
    LineComparing = 62426,     // %1 meters, %2 ended, %3 the share done and the end
    LineCompareEnded = 62427,  // %1 same, %2 differing, %3 unread
    LineMonitoring = 62428,    // %1 meters
    LineMonitoringEnded = 62429,
    LineSaveCsvTitle = 62430,
    LineSucceeded = 62431,
    LineUnread = 62432,
    LineSame = 62433,
    LineDiffering = 62434,   // %1 settings
    LineDifference = 62435,  // %1 the setting, %2 the file's value, %3 the meter's
    LineAnswerStatus = 62436,
    LineAnswerLogging = 62437,
    LineAnswerException = 62438,  // %1 the exception code
    LineAnswerUnusable = 62439,
    LineAnswerLate = 62440,
    LineJobScan = 62441,  // the line window's jobs, as the status bar names them
    LineJobWrite = 62442,
    LineJobCompare = 62443,
    LineJobMonitor = 62444,
    LineAddressLabel = 62445,
    LineSilent = 62446,  // after a scan's end: %1 the addresses that gave no answer
    LineOpening = 62447,    // %1 meters, %2 ended, %3 the share done and the end
    LineOpenEnded = 62448,  // %1 meters, %2 succeeded
    LineValueOutsideList = 62449,  // a compared value that its view's list does not hold: %1 the raw value
    LineAddressColumn = 62450,  // the table's columns, in their order
    LineStateColumn = 62451,
    LineAnswerColumn = 62452,
    LineDocumentColumn = 62453,
    LineProgressColumn = 62454,
    LineResultColumn = 62455,
    LineEnergyColumn = 62456,
    LinePowerColumn = 62457,
    LineCurrentRColumn = 62458,
    LineCurrentSColumn = 62459,
    LineCurrentTColumn = 62460,
    LineVoltageRColumn = 62461,
    LineVoltageSColumn = 62462,
    LineVoltageTColumn = 62463,
    LinePowerFactorColumn = 62464,
    LineFrequencyColumn = 62465,
    LineLastReadColumn = 62466,
    LineFailuresColumn = 62467,
    LineEnergyUnitColumn = 62468,  // the line's CSV file only: the energy's unit

    // The traffic window: its controls, its frame table and its statistics.
    TrafficCaption = 62600,
    TrafficPause = 62601,
    TrafficResume = 62602,
    TrafficClear = 62603,
    TrafficSave = 62604,
    TrafficResetStatistics = 62605,
    TrafficCount = 62606,  // %1 frames, %2 at most
    TrafficPaused = 62607,
    TrafficTextFilesFilter = 62608,
    TrafficSent = 62609,
    TrafficReceived = 62610,
    TrafficTimeColumn = 62620,  // the frame table's columns, in their order
    TrafficDirectionColumn = 62621,
    TrafficAddressColumn = 62622,
    TrafficBytesColumn = 62623,
    TrafficMeaningColumn = 62624,
    TrafficRoundTripColumn = 62625,
    TrafficWholeLine = 62640,
    TrafficBroadcast = 62641,
    TrafficRoundTrips = 62642,  // %1 least, %2 mean, %3 most
    TrafficListSeparator = 62643,
    TrafficStatisticsOfLine = 62644,
    TrafficStatisticsOfAddress = 62645,
    TrafficAddressSeparator = 62646,
    TrafficRequestsColumn = 62650,  // the statistics' columns after the address, in their order
    TrafficRepliesColumn = 62651,
    TrafficTimeoutsColumn = 62652,
    TrafficDamagedColumn = 62653,
    TrafficExceptionsColumn = 62654,
    TrafficRetriesColumn = 62655,
    TrafficLateColumn = 62656,
    TrafficLeastRoundTripColumn = 62657,
    TrafficMeanRoundTripColumn = 62658,
    TrafficMostRoundTripColumn = 62659,

    // The settings views: the product, the input settings, the outputs and
    // inputs, the logging and the time signals.
    ProductGroup = 62800,
    WiringGroup = 62801,
    InputSettingsGroup = 62810,
    CurrentRangeLabel = 62811,
    VoltageRangeLabel = 62812,
    ScaleLowLabel = 62813,
    ScaleHighLabel = 62814,
    DecimalPointLabel = 62815,
    KeyLockGroup = 62816,
    KeyLockLabel = 62817,
    MovingAverageLabel = 62818,
    MovingAverageNotKnown = 62819,
    LimiterLabel = 62820,
    AngleGroup = 62821,
    AngleRLabel = 62822,
    AngleSLabel = 62823,
    AngleTLabel = 62824,
    OutputGroup = 62830,  // %1 the output's number
    OutputModeLabel = 62831,
    SetValueLabel = 62832,
    LatchingLabel = 62833,
    DelayLabel = 62834,
    OutputTypeLabel = 62835,
    PulseKindLabel = 62836,
    InputGroup = 62837,
    InputModeLabel = 62838,  // %1 the input's number
    LogGroup = 62850,
    LoggingEndLabel = 62851,
    LogKindLabel = 62852,
    LogTriggerLabel = 62853,
    LogIntervalLabel = 62854,
    LogCapacityLabel = 62855,
    LogStartLabel = 62856,
    LogEndLabel = 62857,
    YearUnit = 62858,
    MonthUnit = 62859,
    DayUnit = 62860,
    LogTimeLabel = 62861,
    TimeSignalTab = 62870,      // %1 the time signal's number, in two digits
    TimeSignalCaption = 62871,  // %1 the time signal's number
    SubSignalGroup = 62872,
    WindowStartGroup = 62873,
    WindowArrow = 62874,
    WindowEndGroup = 62875,
    WeekdayLabel = 62876,
    WindowTimeLabel = 62877,
    CaptionInFrame = 62878,  // a caption named with its box or tab: %1 the box or tab, %2 the caption

    // The monitor view: its captions, its boxes and its button.
    MonitorViewTitle = 63000,
    MonitorViewEnergy = 63001,
    MonitorViewCoefficient = 63002,
    MonitorViewActivePower = 63003,
    MonitorViewReactivePower = 63004,
    MonitorViewCo2 = 63005,
    MonitorViewPhaseR = 63006,
    MonitorViewPhaseS = 63007,
    MonitorViewPhaseT = 63008,
    MonitorViewValuesFrame = 63009,
    MonitorViewCurrent = 63010,
    MonitorViewVoltage = 63011,
    MonitorViewPowerFactor = 63012,
    MonitorViewFrequency = 63013,
    MonitorViewGraph = 63014,

    // The trend window: its title, its quantities and its captions.
    TrendCaption = 63200,
    TrendTitle = 63201,  // %1 the quantity
    TrendEnergy = 63202,
    TrendActivePower = 63203,
    TrendCurrent = 63204,
    TrendVoltage = 63205,
    TrendPhaseR = 63206,
    TrendPhaseS = 63207,
    TrendPhaseT = 63208,
    TrendTime = 63209,
    TrendShow = 63210,
    TrendMax = 63211,
    TrendMin = 63212,
    TrendEnergyKwh = 63213,
    TrendEnergyMwh = 63214,
    TrendAxisUnit = 63215,     // %1 the unit
    TrendUnitCaption = 63216,  // %1 the quantity, %2 its unit
};

// The text of a string id (UTF-8); an unknown id gives the empty text.
const char* LoadString(int id);

}  // namespace strings
