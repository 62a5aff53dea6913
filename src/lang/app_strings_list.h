// The string table: every user-visible text with its language-file key and its
// built-in English. Included by app_strings.h/.cpp with these macros defined:
//   S(Name, English)        key = Name
//   SK(Name, Key, English)  read from a key of another name
//   SN(Name, English)       never read from a language file
// Escapes stay as stored: \n, \t and %s are expanded by FormatAppString.

#define CORVANE_MAIN_STRINGS(S, SK, SN)                                                            \
    S(Yes, "Yes")                                                                                  \
    S(No, "No")                                                                                    \
    S(Auto, "Auto")                                                                                \
    SN(UAuto, "AUTO")                                                                              \
    S(AverageShort, "AVG")                                                                         \
    S(gbInterlacing, "Interlacing:")                                                               \
    S(cbInterlacing_Deinterlace, "Deinterlace")                                                    \
    S(cbInterlacing_KeepOriginal, "Keep original")                                                 \
    S(actShowCmdLine, "FFmpeg command-line parameters...")                                         \
    S(cbProfile_TheLastSessionSettings, "The last session settings")                               \
    S(cbProfile_DefaultSettings, "Encoder default settings")                                       \
    S(cpProfile, "Profile")                                                                        \
    S(actLoadSelectedProfile, "<-- Load")                                                          \
    S(mnuView, "View")                                                                             \
    S(dlgSaveProfile_Filter, "Ini files (*.INI)")                                                  \
    S(dlgOpenProfile_Filter, "Ini files (*.INI)")                                                  \
    S(dlgSaveFileList_Filter, "File list (*.LST)")                                                 \
    S(dlgOpenFileList_Filter, "File list (*.LST)")                                                 \
    S(dlgSaveBAT_Filter, "Shell scripts (*.SH)")                                                   \
    S(dlgOpen_Filter1, "MKV files")                                                                \
    S(Custom, "Custom")                                                                            \
    S(mnuFile, "File")                                                                             \
    S(mnuFileList, "File list")                                                                    \
    S(mnuEncoder, "Encoder")                                                                       \
    S(mnuHelp, "Help")                                                                             \
    S(mnuLinks, "Links")                                                                           \
    S(colNo, "No")                                                                                 \
    S(colFullFileName, "Full file name")                                                           \
    S(colFile, "File")                                                                             \
    S(colDirectory, "Directory")                                                                   \
    S(colSize, "Size")                                                                             \
    S(colStatus, "Status")                                                                         \
    S(colDuration, "Duration")                                                                     \
    S(colIcon, "Icon")                                                                             \
    S(colVideo, "Video")                                                                           \
    S(colVideoCodec, "Video codec")                                                                \
    S(colVideoCodecID, "Video codec ID")                                                           \
    S(colVideoProfile, "Video profile")                                                            \
    S(colVideoBitrate, "Video bitrate [kbit/s]")                                                   \
    S(colVideoWidth, "Width")                                                                      \
    S(colVideoHeight, "Height")                                                                    \
    S(colVideoResolution, "Resolution")                                                            \
    S(colVideoDisplayAspect, "Display aspect")                                                     \
    S(colVideoFPS, "Frames/sec")                                                                   \
    S(colVideoScanType, "Scan type")                                                               \
    S(colVideoBpp, "Bits/pixel")                                                                   \
    S(colVideoStreamSize, "Video stream size")                                                     \
    S(colAudio, "Audio")                                                                           \
    S(colAudioCodec, "Audio codec")                                                                \
    S(colAudioBitrate, "Audio bitrate [kbit/s]")                                                   \
    S(colAudioChannels, "Channels")                                                                \
    S(colAudioSampling, "Sampling [Hz]")                                                           \
    S(colAudioStreamSize, "Audio stream size")                                                     \
    S(colAudioCodecID, "Audio codec ID")                                                           \
    S(colAudioProfile, "Audio profile")                                                            \
    S(colMenu, "Menu")                                                                             \
    S(colChapterCount, "Chapters")                                                                 \
    S(colChapterTitle, "Chapter title")                                                            \
    S(actColFileNameVisible, "File name")                                                          \
    S(actColVideoBitrateVisible, "Video bitrate")                                                  \
    S(actColVideoFPSVisible, "Frames/sec.")                                                        \
    S(actColAudioBitrateVisible, "Audio bitrate")                                                  \
    S(actColAudioSamplingVisible, "Sampling")                                                      \
    S(colChapterStart, "Chapter start")                                                            \
    S(colChapterEnd, "Chapter end")                                                                \
    S(colChapterNo, "Chapter No")                                                                  \
    S(actConvert, "Convert checked files")                                                         \
    S(actExit, "Exit")                                                                             \
    S(actLoadProfile, "Load encoder settings...")                                                  \
    S(actSaveProfile, "Save encoder settings...")                                                  \
    S(actAddFiles, "Add files to list...")                                                         \
    S(actAddFolder, "Add folder...")                                                               \
    S(actRemoveChecked, "Remove checked files from list")                                          \
    S(actMinimizeToTray, "Minimize to system tray")                                                \
    S(actShowMainWindow, "Show/hide main window")                                                  \
    S(actLoadFileList, "&Load file list...")                                                       \
    S(actSaveFileList, "&Save file list...")                                                       \
    S(actGoToHomePage, "Home page")                                                                \
    S(actAbout, "About...")                                                                        \
    S(actShowOptions, "Options...")                                                                \
    S(actStayOnTop, "Stay on top")                                                                 \
    S(btnStayOnTop, "")                                                                            \
    S(actCheckAll, "Check all")                                                                    \
    S(actInvertSelection, "Invert selection")                                                      \
    S(actUncheckAll, "Uncheck all")                                                                \
    S(actCheckSelected, "Check selected files")                                                    \
    S(actUncheckSelected, "Uncheck selected files")                                                \
    S(actClearFileList, "Clear file list")                                                         \
    S(actBrowseOutDir, "Browse...")                                                                \
    S(actExploreOutDir, "Explore...")                                                              \
    S(actSaveBAT, "Save script...")                                                                \
    S(actExportJobs, "Export jobs for several machines...")                                        \
    S(JobsExported, "Jobs written to %s: %s.\\nRun them with GNU parallel or Slurm (see the "      \
                    "README), then: corvane-cli --collect=%s")                                     \
    S(actSetDefaultEncoderSettings, "Default encoder settings")                                    \
    S(actShowHideFormErrors, "Show / hide error log")                                              \
    S(actShowHideFileInfo, "Show / hide video file properties")                                    \
    S(actShowProgressWindow, "Show progress window")                                               \
    S(actShowSummary, "Batch summary...")                                                          \
    S(lblIfOutputExists, "If output file exists:")                                                 \
    S(lblAfterConversion, "After conversion:")                                                     \
    S(OutputDir, "Output directory:")                                                              \
    S(OutDirMode_TheSame, "The same as input file")                                                \
    S(OutDirMode_Desktop, "System folder: Desktop")                                                \
    S(OutDirMode_MyVideos, "System folder: Videos")                                                \
    S(OutDirMode_MyDocuments, "System folder: Documents")                                          \
    S(OutDirMode_Custom, "Custom")                                                                 \
    S(cbAfterConversion_DoNothing, "Do nothing")                                                   \
    S(cbAfterConversion_CloseApplication, "Close application")                                     \
    S(cbAfterConversion_CloseWindows, "Close Windows")                                             \
    S(cbOutputExists_Rename, "Rename file")                                                        \
    S(cbOutputExists_Overwrite, "Overwrite it")                                                    \
    S(cbOutputExists_Skip, "Skip file")                                                            \
    S(cpOutput, "Output")                                                                          \
    S(cpVideo, "Video")                                                                            \
    S(cpAudio, "Audio")                                                                            \
    S(cpAdditional, "Additional settings")                                                         \
    S(lblVideoThreads, "Threads:")                                                                 \
    S(lblVideoCodec, "Codec:")                                                                     \
    S(chVideo2Pass, "2-pass encoding")                                                             \
    S(lblVideoBitrate, "Bitrate [kbit/s]:")                                                        \
    S(lblVideoFPS, "Frames/sec:")                                                                  \
    S(lblVideoAspect, "Aspect ratio:")                                                             \
    S(lblVideoProfile, "Profile:")                                                                 \
    S(lblVideoLevel, "Level:")                                                                     \
    S(lblVideoPreset, "Preset:")                                                                   \
    S(lblVideoTune, "Tune:")                                                                       \
    S(lblAudioCodec, "Codec:")                                                                     \
    S(lblAudioSampling, "Sampling [Hz]:")                                                          \
    S(lblAudioChannels, "Channels:")                                                               \
    S(lblAudioBitrate, "Bitrate [kbit/s]:")                                                        \
    S(gbResolution, "Resolution")                                                                  \
    S(edResWidth, "Width:")                                                                        \
    S(edResHeight, "Height:")                                                                      \
    S(gbCropping, "Cropping")                                                                      \
    S(edCropTop, "Top:")                                                                           \
    S(edCropBottom, "Bottom:")                                                                     \
    S(edCropLeft, "Left:")                                                                         \
    S(edCropRight, "Right:")                                                                       \
    S(btnAdd, "Add")                                                                               \
    S(btnRemove, "Remove checked")                                                                 \
    S(btnConvert, "CONVERT")                                                                       \
    S(btnOptions, "Options")                                                                       \
    S(btnHomePage, "Home page")                                                                    \
    S(btnAbout, "About")                                                                           \
    S(btnFileInfo, "File info")                                                                    \
    S(btnAddFolder, "Add folder")                                                                  \
    S(VideoCodec_Copy, "Copy original video stream")                                               \
    S(VideoCodec_DontCopy, "Do not copy video stream")                                             \
    S(AudioCodec_Copy, "Copy original audio stream")                                               \
    S(AudioCodec_DontCopy, "Do not copy audio stream")                                             \
    S(lblAudioVolume, "Volume:")                                                                   \
    S(gbFFmpegParams, "Additional FFmpeg command-line parameters:")                                \
    S(actExploreDirectory, "Explore directory")                                                    \
    S(ExploreDirectoryOf, "Open directory \"%s\"")                                                 \
    S(Error, "Error")                                                                              \
    S(Errors, "Errors")                                                                            \
    S(Abort, "Abort")                                                                              \
    S(Aborted, "Aborted")                                                                          \
    S(Close, "Close")                                                                              \
    S(CantCreateDirectory, "Couldn't create directory \"%s\" !")                                   \
    S(Converting, "Converting")                                                                    \
    S(Done, "Done")                                                                                \
    S(OK_Renamed, "OK - Renamed")                                                                  \
    S(Skipped, "Skipped")                                                                          \
    S(OK_Overwritten, "OK - Overwritten")                                                          \
    S(NoProgressFor, "No progress for %s minutes")                                                 \
    S(NameIsAnInput, "%s (the name is an input, which is never replaced)")                         \
    S(PleaseWait, "Please wait...")                                                                \
    S(Ready, "Ready")                                                                              \
    S(VideoBitrateMustBeInteger, "Video bitrate: %s\\nBitrate must be an integer value!")          \
    S(FPSMustBeFloat, "Video FPS: %s\\nFPS must be a float value!")                                \
    S(AudioBitrateMustBeInteger, "Audio bitrate: %s\\nBitrate must be an integer value!")          \
    S(AudioSamplingMustBeInteger,                                                                  \
      "Audio sampling frequency: %s\\nFrequency must be an integer value!")                        \
    SN(GOPSizeMustBeInteger, "")                                                                   \
    S(CommandLineInfo, "FFmpeg command-line parameters")                                           \
    S(FFmpegNotExists,                                                                             \
      "Could not find the FFmpeg program!\\n\\nInstall the ffmpeg package of your system, or "     \
      "give the path of an ffmpeg program with -FFMPEG=FILE or a tools folder with -TOOLS=DIR.\\n" \
      "\\n%s looks for ffmpeg in its tools folder and then on the PATH.")                          \
    S(gbAudioTrackNo, "Audio track:")                                                              \
    S(FirstAudioTrack, "(first audio track)")                                                      \
    S(AudioLanguageUndefined, "(undefined)")                                                       \
    S(AudioLanguage, "Language:")                                                                  \
    S(AudioChannels, "Channels:")                                                                  \
    S(gbAudioEncodingMode, "Encoding mode")                                                        \
    S(lblAudioQuality, "Quality:")                                                                 \
    S(VideoBasicSettings, "Basic settings")                                                        \
    S(VideoFilters, "Video filters")                                                               \
    S(chConvertColors, "Convert colors")                                                           \
    S(chBrightness, "Brightness")                                                                  \
    S(chSaturation, "Saturation")                                                                  \
    S(chFlipHorizontal, "Flip horizontal")                                                         \
    S(chFlipVertical, "Flip vertical")                                                             \
    S(chRotate, "Rotate")                                                                          \
    S(chNegative, "Negative")                                                                      \
    S(Preview, "Preview")                                                                          \
    S(Preview_Filters, "Preview with filters")                                                     \
    S(Preview_Encoding, "Encoding preview")                                                        \
    S(StartFrom_Percent, "Start from %s")                                                          \
    S(gbTimeRange, "Time range")                                                                   \
    S(chTimeStart, "Start time:")                                                                  \
    S(chTimeEnd, "End time:")                                                                      \
    S(lblTimeH, "h")                                                                               \
    S(lblTimeM, "m")                                                                               \
    S(lblTimeS, "s")                                                                               \
    S(lblTimeMs, "ms")                                                                             \
    S(chSaveHtml, "Save HTML file after conversion")                                               \
    S(lblOutputFileExt, "Output file extension:")                                                  \
    S(cbOutputFilePrefix, "File name prefix:")                                                     \
    S(cbOutputFileSuffix, "File name suffix:")                                                     \
    S(actPanelsExpand, "Expand all panels")                                                        \
    S(actPanelsCollapse, "Collapse all panels")                                                    \
    S(actShowSettingsPanel, "Show settings panel")                                                 \
    S(actHideSettingsPanel, "Hide settings panel")                                                 \
    S(EditOutputDirList, "Edit output directory list...")                                          \
    S(actToolsInfo, "Tools info...")                                                               \
    S(mnuColumns, "Columns")                                                                       \
    S(actCheckUpdate, "Check for updates...")                                                      \
    SK(chKeepDates, "chKeepFileDates", "Keep file dates")                                          \
    SK(KeepDates, "KeepFileDates",                                                                 \
       "Keeps the creation, last write and the last access time of the original files")            \
    S(NotConverted, "Not converted")                                                               \
    S(OutputMissing, "No output written")                                                          \
    S(OutputWithoutVideo, "Output without video")                                                  \
    S(OutputWithoutAudio, "Output without audio")                                                  \
    S(OutputTooShort, "Output %s of %s")                                                           \
    S(SourceCutShort, "The source is cut short (ends at %s of %s): incomplete download?")          \
    S(NotARegularFile, "Not a regular file")                                                       \
    S(CannotWriteOutput, "Cannot write \"%s\": %s")                                                \
    S(NoAudioTrack, "File has no audio track; track %s chosen")                                    \
    S(OneAudioTrack, "File has 1 audio track; track %s chosen")                                    \
    S(FewAudioTracks, "File has %s audio tracks; track %s chosen")                                 \
    S(TimeRangeInvalid, "Time range: the end time (%s) must be after the start time (%s).")        \
    S(OutDirEmpty, "No output folder is given: choose the custom output folder first.")            \
    S(OutDirNotText,                                                                               \
      "The output folder \"%s\" was read from bytes that are not text: choose the folder again.")  \
    S(SettingsInvalid, "The encoder settings are not valid.")                                      \
    S(ToolNotFound, "%s does not exist; it is not used.")                                          \
    S(ListEntriesMissing, "%s of the files named in \"%s\" no longer exist.")                      \
    S(NotRegularFilesSkipped, "Not added, because they are not regular files:\\n%s")               \
    S(AddingFiles, "Adding files: %s / %s")                                                        \
    S(SearchingFolders, "Searching folders...")                                                    \
    S(btnStopAdding, "Stop")                                                                       \
    S(ReportNotWritten, "no report: %s")                                                           \
    S(FolderMissing, "The folder \"%s\" does not exist.")                                          \
    S(btnInfo, "Info")                                                                             \
    S(cbConvertColors_Grayscale, "grayscale")                                                      \
    S(cbConvertColors_Sepia, "sepia")                                                              \
    S(NotSavedThere, "%s could not be read (%s); what this session changes is not saved there.")   \
    S(ManualMissing, "The manual \"%s\" is missing.")                                              \
    S(ValueWithLineBreak, "A folder name cannot hold a line break:\\n%s")                          \
    S(BitmapSubtitlesLeftOut, "%s bitmap subtitle streams left out: MP4 cannot carry them")        \
    S(BitmapSubtitleLeftOut, "1 bitmap subtitle stream left out: MP4 cannot carry it")             \
    S(SubtitleLeftOut, "subtitle stream #%s left out: %s")                                         \
    S(SubtitleNotUtf8, "its text is not UTF-8")                                                    \
    S(SubtitleCueTooLong, "a cue is too long for MP4")                                             \
    S(SubtitleNotConverted, "ffmpeg could not convert it")                                         \
    S(SubtitleCuesLost, "subtitle stream #%s: some cues could not be read")                        \
    S(chVideoCopyWhenPossible, "Copy the video when MP4 can carry it as it is")                    \
    S(chWebOptimized, "Index at the start, for streaming")                                         \
    S(chAudioCopyWhenPossible, "Copy the audio when MP4 can carry it as it is")                    \
    S(lblSubtitles, "Subtitles:")                                                                  \
    S(cbSubtitles_None, "None")                                                                    \
    S(cbSubtitles_Text, "Text subtitles as MP4 text")                                              \
    S(AudioLanguagesMissing, "no audio track in %s: the first track is kept")                      \
    S(AudioTrackToAac, "audio track #%s (%s) converted to AAC: MP4 cannot carry it")               \
    S(OutputAudioTracks, "Output holds %s of %s audio tracks")                                     \
    S(OutputSubtitleTracks, "Output holds %s of %s subtitle tracks")                               \
    S(OutputAudioTrackTooShort, "Output audio track #%s: %s of %s")                                \
    S(cbAudioTrackNo_All, "All audio tracks")                                                      \
    S(cbAudioTrackNo_Languages, "Audio tracks of these languages:")                                \
    S(chStereoCompanion, "A stereo AAC track before each surround track")                          \
    S(lblRateControl, "Rate control:")                                                             \
    S(RateControl_Bitrate, "Bit rate")                                                             \
    S(RateControl_Quality, "Constant quality")                                                     \
    S(RateControl_Target, "Quality target (SSIM)")                                                 \
    S(QualityFound, "quality %s for SSIM %s")                                                      \
    S(lblVideoQuality, "Quality:")                                                                 \
    S(lblTargetSSIM, "Target SSIM:")                                                               \
    S(VideoQualityOutOfRange, "Quality: %s\\nQuality must be a whole number from %s to %s!")       \
    S(EncoderMissing, "This FFmpeg has no encoder \"%s\".")                                        \
    S(SourceDecodeErrors, "the source has %s decoding errors")                                     \
    S(OutputDecodeErrors, "The output does not decode cleanly: %s errors at %s")                   \
    S(QualityBelow, "Quality %s below %s")                                                         \
    S(CheckingQuality, "Checking quality")                                                         \
    S(gbQualityCheck, "Quality check after each conversion")                                       \
    S(QualityCheck_None, "None")                                                                   \
    S(QualityCheck_Sampled, "Decode, and compare samples with the source")                         \
    S(QualityCheck_Full, "Decode, and compare the whole file with the source")                     \
    S(lblMinSSIM, "Lowest SSIM:")                                                                  \
    S(MinSSIMAction_Keep, "Below it: keep the output, the row fails")                              \
    S(MinSSIMAction_Remove, "Below it: remove the output, the row fails")                          \
    S(colQuality, "Quality")                                                                       \
    S(QualityScore, "SSIM %s, PSNR %s dB")                                                         \
    S(BatchCounts, "%s converted, %s failed")                                                      \
    S(OpenOutputFolder, "Open the output folder")                                                  \
    S(actRemoveSelectedRows, "Remove selected rows from list")                                     \
    S(RemoveAllRows, "Remove all %s files from the list?")                                         \
    S(btnPreviewFilters, "Filter preview")                                                         \
    S(btnPreviewEncoding, "Encoding preview")                                                      \
    S(ManualNotOpened, "No program here opens the manual \"%s\". Open it in a web browser.")       \
    S(DecimalSeparator, ".")                                                                       \
    S(EmptyListHint, "Add files or a folder with the buttons above, or drop them here.")           \
    S(TextOf, "%s: %s")

// Section "Errors", field Errors. Its actClose is the text that LoadFromIni also copies into
// ToolsInfo, CheckUpdate and Summary. ProbablyDamaged carries two %s and FileProblem carries
// three, filled by whoever formats them. Field names only need to be unique within one list,
// because each list becomes its own struct.
#define CORVANE_ERRORS_STRINGS(S, SK, SN)                                                          \
    S(Caption, "Errors")                                                                           \
    S(actClose, "Close")                                                                           \
    S(actSaveLog, "Save log...")                                                                   \
    S(actClearLog, "Clear log")                                                                    \
    S(dlgSaveLogFilter, "Log file")                                                                \
    S(ErrorNumber, "Error # %s")                                                                   \
    S(DateTime, "Date & Time:")                                                                    \
    S(ProbablyDamaged, "File no %s \"%s\" is probably damaged!")                                   \
    S(FileProblem, "File no %s \"%s\": %s")                                                        \
    S(ExitCode, "ExitCode:")                                                                       \
    S(NotRun, "not run")

// Section "FileInfo". lblVideoAspect and tabDetailedInfo are SN, so they are never read from or
// written to a language file. lblBitsPerPixel is an ordinary S entry whose English is empty: it is
// written as "lblBitsPerPixel=" and a translation can give it a text. Report_Info carries one %s.
#define CORVANE_FILEINFO_STRINGS(S, SK, SN)                                                        \
    S(Caption, "Video file properties")                                                            \
    S(lblDataStreams, "Data streams:")                                                             \
    S(ColumnTitle_Stream, "Stream")                                                                \
    S(ColumnTitle_Details, "Details")                                                              \
    S(gbGeneralInfo, "General info")                                                               \
    S(lblFileSize, "File size:")                                                                   \
    S(lblDuration, "Duration:")                                                                    \
    S(lblFileName, "File name:")                                                                   \
    S(lblDirectory, "Directory:")                                                                  \
    S(lblOverallBitrate, "Overall bitrate:")                                                       \
    S(lblFormat, "Format:")                                                                        \
    S(lblNumberOfDataStreams, "Number of all data streams:")                                       \
    S(lblNumberOfVideoStreams, "Number of video streams:")                                         \
    S(lblNumberOfAudioStreams, "Number of audio streams:")                                         \
    S(lblEncodedApplication, "Encoded application:")                                               \
    S(gbVideoStream, "Video stream")                                                               \
    S(lblVideoCodec, "Codec:")                                                                     \
    S(lblVideoProfile, "Profile:")                                                                 \
    S(lblVideoBitrate, "Bitrate:")                                                                 \
    S(lblResolution, "Resolution:")                                                                \
    S(lblDisplayAspectRatio, "Display aspect:")                                                    \
    S(lblFPS, "FPS:")                                                                              \
    SN(lblVideoAspect, "")                                                                         \
    S(lblScanType, "Scan type:")                                                                   \
    S(lblPixelFormat, "Pixel format:")                                                             \
    S(lblBitsPerPixel, "")                                                                         \
    S(lblVideoFrames, "Frames:")                                                                   \
    S(lblVideoStreamSize, "Stream size:")                                                          \
    S(lblVideoEncodedLibrary, "Encoded library:")                                                  \
    S(lblVideoStreamIndex, "Stream index:")                                                        \
    S(gbAudioStream, "Audio stream")                                                               \
    S(lblAudioCodec, "Codec:")                                                                     \
    S(lblAudioProfile, "Profile:")                                                                 \
    S(lblAudioBitrate, "Bitrate:")                                                                 \
    S(lblChannels, "Channels:")                                                                    \
    S(lblSamplingRate, "Sampling rate:")                                                           \
    S(lblBitsPerSample, "Bits per sample:")                                                        \
    S(lblAudioFrames, "Samples:")                                                                  \
    S(lblVideoDelay, "Video delay:")                                                               \
    S(lblAudioLanguage, "Language:")                                                               \
    S(lblAudioStreamSize, "Stream size:")                                                          \
    S(lblAudioEncodedLibrary, "Encoded library:")                                                  \
    S(lblAudioStreamIndex, "Stream index:")                                                        \
    S(actClose, "Close")                                                                           \
    S(actSave, "Save...")                                                                          \
    S(dlgSaveFilter, "Text files (*.TXT)")                                                         \
    S(Report_Info, "%s - Video file information report")                                           \
    S(Report_File, "File:")                                                                        \
    S(Report_GeneralInfo, "GENERAL INFO")                                                          \
    S(Report_FirstVideoStream, "FIRST VIDEO STREAM")                                               \
    S(Report_VideoStream, "VIDEO STREAM")                                                          \
    S(Report_FirstAudioStream, "FIRST AUDIO STREAM")                                               \
    S(Report_AudioStream, "AUDIO STREAM")                                                          \
    S(Report_DataStreams, "DATA STREAMS:")                                                         \
    S(Report_DataStream, "DATA STREAM")                                                            \
    S(ScanType_Interlaced, "interlaced")                                                           \
    S(ScanType_Progressive, "progressive")                                                         \
    S(actCopy, "Copy")                                                                             \
    S(btnCopy, "Copy")                                                                             \
    S(tabBasicInfo, "Basic info")                                                                  \
    SN(tabDetailedInfo, "Detailed info")                                                           \
    S(lblLastQuality, "Quality of the last conversion:")

// Section "Options". Every entry is an ordinary S entry, so each one is both read and written.
// ShortcutExists and SystemLanguage carry one %s each.
#define CORVANE_OPTIONS_STRINGS(S, SK, SN)                                                         \
    S(Caption, "Options")                                                                          \
    S(gbShortcuts, "Launchers")                                                                    \
    S(chShortcutDesktop, "Desktop")                                                                \
    S(chShortcutStartMenu, "Applications menu")                                                    \
    S(gbLanguage, "Language")                                                                      \
    S(SystemLanguage, "System language (%s)")                                                      \
    S(lblVisualStyle, "Visual style:")                                                             \
    S(pnFileList, "File list")                                                                     \
    S(lblFileListFontName, "Font:")                                                                \
    S(lblFileListFontSize, "Font size:")                                                           \
    S(lblFileListRowHeight, "Row height:")                                                         \
    S(chFileListAllowRowMoving, "Allow row moving")                                                \
    S(chFileListAllowColumnMoving, "Allow column moving")                                          \
    S(chFileListGridLines, "Show grid lines")                                                      \
    S(chFileListFooter, "Show table footer")                                                       \
    S(chFileListRowIndicator, "Show selected row indicator")                                       \
    S(chFileListIconClickOpen, "Open file after click on the icon")                                \
    S(btnCreateShortcutOnDesktop, "Create a launcher on the desktop")                              \
    S(lblFileAnalysis, "File analysis:")                                                           \
    S(FileAnalysis_Full, "Full")                                                                   \
    S(FileAnalysis_Quick, "Quick")                                                                 \
    S(FileAnalysis_None, "None")                                                                   \
    S(chSplitChapters, "Split files by chapters")                                                  \
    S(ShortcutExists, "\"%s\" exists already. Replace it?")                                        \
    S(ShortcutComment, "Converts MKV files to MP4")                                                \
    S(lblFilesAtOnce, "Files converted at once:")

// Section "Progress", every entry readable. RunningThreads carries one %s.
#define CORVANE_PROGRESS_STRINGS(S, SK, SN)                                                        \
    S(Caption, "Conversion")                                                                       \
    S(lblEncoderOutput, "Encoder output:")                                                         \
    S(lblStatus, "Status:")                                                                        \
    S(lblInputFile, "Input file:")                                                                 \
    S(lblOutputFile, "Output file:")                                                               \
    S(lblProgress, "Progress:")                                                                    \
    S(btnAbort, "Abort")                                                                           \
    S(chHideEncoderOutput, "Don't show encoder output")                                            \
    S(ConvertingFile, "Converting file:")                                                          \
    S(Conversion_Pass, "pass")                                                                     \
    S(Conversion_Speed, "Speed:")                                                                  \
    S(Conversion_FramesPerSecond, "frames/sec")                                                    \
    S(Conversion_Frame, "Frame:")                                                                  \
    S(Conversion_Complete, "Complete:")                                                            \
    S(chCloseAfterConversion, "Close after conversion")                                            \
    S(lblTime, "Time:")                                                                            \
    S(lblSize, "Size:")                                                                            \
    S(lblBitrate, "Bitrate:")                                                                      \
    S(lblSpeed, "Speed:")                                                                          \
    S(lblOverall, "All files:")                                                                    \
    S(lblRunning, "Converting now:")                                                               \
    S(btnSummary, "Summary...")                                                                    \
    S(RunningThreads, "%s threads")

// Section "About", three readable entries. ReleaseDate carries one %s.
#define CORVANE_ABOUT_STRINGS(S, SK, SN)                                                           \
    S(Caption, "About")                                                                            \
    S(ReleaseDate, "Released on %s")                                                               \
    S(VersionsInUse, "In use:")

// Section "ToolsInfo". actClose is SN: it keeps "Close" until a language file is loaded, and then
// takes Errors.actClose. Bytes carries one %s.
#define CORVANE_TOOLSINFO_STRINGS(S, SK, SN)                                                       \
    S(Caption, "Tools info")                                                                       \
    S(lblFileName, "File name:")                                                                   \
    S(lblFileSize, "File size:")                                                                   \
    S(Bytes, "%s bytes")                                                                           \
    S(lblCrc32, "File CRC32:")                                                                     \
    S(lblBinaryType, "Binary type:")                                                               \
    S(lblVersion, "Version:")                                                                      \
    S(UntrustedVersionFiles, "VERSION FILES NOT USED (a folder others may write)")                 \
    S(FFmpegLibraries, "FFMPEG LIBRARIES")                                                         \
    SN(actClose, "Close")

// Section "DirectoryList". colActive has empty English but is an S entry, so it is written and
// read like the others.
#define CORVANE_DIRECTORYLIST_STRINGS(S, SK, SN)                                                   \
    S(Caption, "Directories")                                                                      \
    S(actAddNewRow, "Add new row")                                                                 \
    S(actAddNewFolder, "Add new folder...")                                                        \
    S(actRemoveSelected, "Remove selected rows")                                                   \
    S(actLoadList, "Load directory list...")                                                       \
    S(actSaveList, "Save directory list...")                                                       \
    S(actSelectAll, "Select all rows")                                                             \
    S(actUnselectAll, "Unselect all rows")                                                         \
    S(actOk, "OK")                                                                                 \
    S(actCancel, "Cancel")                                                                         \
    S(colNo, "No")                                                                                 \
    S(colActive, "")                                                                               \
    S(colDirectory, "Directory")                                                                   \
    S(lblDragInfo, "You can drop folders from the Explorer")                                       \
    S(dlgListFilter, "DIRLIST files (*.DIRLIST)")

// Section "CheckUpdate". actClose is SN and follows Errors.actClose after a load. Multi-line
// messages keep their breaks as backslash-n, so each one stays a single INI value. NoUpdateAddress
// carries one %s.
#define CORVANE_CHECKUPDATE_STRINGS(S, SK, SN)                                                     \
    S(Caption, "Check for updates")                                                                \
    SN(actClose, "Close")                                                                          \
    S(lblUserVersion, "Your version:")                                                             \
    S(lblLatestVersion, "The latest version:")                                                     \
    S(CheckNow, "Check now")                                                                       \
    S(NoUpdates, "No updates available.\\nYou have the latest version.")                           \
    S(UpdatesAvailable, "A new version is available.")                                             \
    S(CheckingUpdates, "Checking available updates.\\nPlease wait...")                             \
    S(ConnectionFailed, "Can not connect to the server.\\nPlease try again in a few minutes.")     \
    S(GoToDownloadPage, "Go to the download page...")                                              \
    S(btnDownload, "Download")                                                                     \
    S(CannotCheck, "Unable to retrieve version information.\\nPlease try again in a few minutes.") \
    S(UpdatesFromPackages, "This copy was installed from the system's packages.\\nIts updates "    \
                           "come with the system's package manager.")                              \
    S(NoUpdateAddress,                                                                             \
      "No address to check for updates is set.\\nSet UpdateURL in the settings file:\\n%s")

// Section "Summary". actClose is SN and is filled from Errors.actClose after a load. ChapterOf
// carries two %s, and FailedCount carries one.
#define CORVANE_SUMMARY_STRINGS(S, SK, SN)                                                         \
    S(Caption, "Batch summary")                                                                    \
    S(colNo, "No")                                                                                 \
    S(colInputSize, "Input size")                                                                  \
    S(colOutputSize, "Output size")                                                                \
    S(colShare, "Output/input")                                                                    \
    S(colDuration, "Duration")                                                                     \
    S(colTimeTaken, "Time taken")                                                                  \
    S(colSpeed, "Speed")                                                                           \
    S(colVideo, "Video")                                                                           \
    S(colAudio, "Audio")                                                                           \
    S(colFile, "File")                                                                             \
    S(colStatus, "Status")                                                                         \
    S(Total, "Total")                                                                              \
    S(Copied, "copied")                                                                            \
    S(Encoded, "encoded")                                                                          \
    S(NotWritten, "none")                                                                          \
    S(NoVideo, "no video")                                                                         \
    S(NoAudio, "no audio")                                                                         \
    S(Failed, "failed")                                                                            \
    S(ChapterOf, "%s, chapter %s")                                                                 \
    S(ChartInput, "Input")                                                                         \
    S(ChartOutput, "Output")                                                                       \
    S(actSaveCsv, "Save as CSV...")                                                                \
    S(dlgCsvFilter, "CSV files (*.CSV)")                                                           \
    SN(actClose, "Close")                                                                          \
    S(colQuality, "Quality")                                                                       \
    S(ChartSpeedQuality, "Below each file: speed, SSIM")                                           \
    S(FailedCount, "%s failed")

// Section "Cli", field Cli, which CommandLineTexts reads. HelpText and WindowHelpText are each one
// value with their line breaks stored as backslash-n, so a language file holds each on one line.
// The Hint_ entries' English must stay identical to the phrases CommandLineTexts pairs them with.
#define CORVANE_CLI_STRINGS(S, SK, SN)                                                             \
    S(HelpText,                                                                                    \
      "Usage: corvane-cli [switches] FILE|FOLDER|LIST.lst|- ... [-- FILE ...]\\n       "           \
      "corvane-cli --info FILE\\n       corvane-cli --watch=DIR [switches]\\n\\nConverts MKV "     \
      "files to MP4 with FFmpeg, without a window, with the encoder\\nsettings the window "        \
      "program used last (or a profile). A folder stands for the\\nMKV files below it; - reads "   \
      "file names from standard input, one a line.\\n\\n  -PROFILE=NAME|FILE   encoder settings "  \
      "from a profile (DEFAULT: the defaults)\\n  -OUTDIR=DIR          write the outputs to "      \
      "DIR\\n  -OUTFILE=FILE        write every output to FILE\\n  "                               \
      "-OVERWRITE=RENAME|OVERWRITE|SKIP   when an output exists (also 0, 1, 2)\\n  -HTML, "        \
      "-HTML=0       write (or not) an HTML page beside each output\\n  -FFMPEG=FILE, "            \
      "-FFPLAY=FILE, -MEDIAINFO=FILE, -TOOLS=DIR   tools to use\\n  -SILENT              no "      \
      "start or progress lines, only results and errors\\n  -SILENT=2            nothing but "     \
      "errors, on standard error\\n  -JOBS=N|AUTO         files converted at once (AUTO: the "     \
      "cores divided by the\\n                       threads one encode uses)\\n  "                \
      "-CODEC=h264|h265|xvid|av1|copy|none   the video codec\\n  -QUALITY=N           constant "   \
      "quality N on the encoder's scale (x264, x265:\\n                       0-51, AV1: 0-63, "   \
      "Xvid: 1-31) instead of a bit rate\\n  --quality-check=none|sampled|full   after each "      \
      "conversion, decode the\\n                       output and compare it with its source "     \
      "(SSIM, PSNR)\\n  --min-ssim=N         a row scoring below N (0.95) fails\\n  "              \
      "--target-ssim=N      constant quality chosen per file to reach SSIM N (0.97)\\n  "          \
      "-AUDIOTRACKS=first|all|LANGS   the audio tracks kept: the first, every\\n                 " \
      "      one, or those of the languages (eng,jpn)\\n  -EXPORT=FILE         write the job as "  \
      "a shell script instead of converting\\n  -EXPORTJOBS=DIR      write the batch as jobs for " \
      "several machines into DIR\\n                       (jobs.txt for GNU parallel, slurm.sh "   \
      "for Slurm)\\n  -COLLECT=DIR         the summary of the jobs in DIR: how far they got "      \
      "and\\n                       which failed; status 0 when every job is done\\n  "            \
      "--watch=DIR          keep running and convert every MKV file that appears in\\n           " \
      "            DIR or below it, once, when it has settled (repeatable)\\n  --settle=SECONDS  " \
      "   how long a new file must stand still first (10)\\n  --watch-new-only     leave the "     \
      "files already there when it starts\\n  --after=keep|delete|move:DIR   the source after a "  \
      "checked conversion\\n  --finish-on-stop     on SIGTERM, finish the running files instead "  \
      "of aborting\\n  -SUMMARY=FILE.csv    write the batch summary (sizes, times, speed, what "   \
      "was\\n                       copied and what encoded) as CSV\\n  -0                   "     \
      "names on standard input end with NUL (find -print0)\\n  --info FILE          print the "    \
      "information report of a file\\n  --language-template FILE   write the built-in English "    \
      "texts as a language\\n                       file, the starting point of a translation\\n " \
      " --help, --version\\n\\nEvery switch also has the GNU forms --name VALUE and --name=VALUE " \
      "(--profile,\\n--outdir, --jobs, --overwrite, --export, --export-jobs, --collect, "          \
      "--summary,\\n--silent ...). Switch names are case-insensitive. An argument that names "     \
      "an\\nexisting file or folder is a file even when it starts with -, and every\\nargument "   \
      "after -- is a file.\\nAn unknown switch or a value that cannot be used stops the run "      \
      "(status 2).\\n\\nExit status: 0 all converted or skipped; 1 a file failed or was missing, " \
      "or\\nthe run was aborted; 2 nothing to do, bad usage, no FFmpeg or invalid "                \
      "settings.\\nCtrl+C, SIGTERM, SIGHUP and a closed output pipe stop the conversion as "       \
      "Abort\\ndoes and leave no partial file; a second Ctrl+C ends FFmpeg at once.\\n")           \
    S(NoFilesInFolder, "%s: no files to convert in this folder")                                   \
    S(NotAdded, "not added (not an MKV file, missing or a duplicate): %s")                         \
    S(NoSuchFile, "no such file: %s")                                                              \
    S(FFmpegNotFound, "FFmpeg was not found. Install it or give its path with -FFMPEG=FILE.")      \
    S(NothingToConvert, "nothing to convert")                                                      \
    S(StdinIsForCli, "- (names on standard input) is for corvane-cli")                             \
    S(StdinOnce, "- can be given once")                                                            \
    S(UnknownSwitch, "unknown switch %s (see --help)")                                             \
    S(ForCliOnly, "%s is for corvane-cli")                                                         \
    S(TakesNoValue, "%s takes no value")                                                           \
    S(NeedsValue, "%s needs a value: %s")                                                          \
    S(Expected, "%s: expected %s")                                                                 \
    S(NoSuchTool, "%s: no such file")                                                              \
    S(NoSuchFolder, "%s: no such folder")                                                          \
    S(NoSuchProfile, "%s: no such profile")                                                        \
    S(NotAProfile, "not a profile (no [VIDEO] or [AUDIO] section)")                                \
    S(Ignored, "%s; ignored")                                                                      \
    S(JobsDirRelative, "%s: the jobs folder must be an absolute path, the same on every machine")  \
    S(JobsDirLineBreak,                                                                            \
      "%s: a line break in the jobs folder or the program's path cannot pass through a job line")  \
    S(JobsDirInUse, "%s already holds jobs: choose an empty folder")                               \
    S(JobLeftOut, "%s: left out: a line break in a name cannot pass through a job line")           \
    S(JobsWritten, "Jobs written to %s: %s")                                                       \
    S(JobAlreadyDone, "already done: %s")                                                          \
    S(NoJobs, "%s: no jobs here (jobs.txt is missing or empty)")                                   \
    S(CollectCounts, "Jobs: %s done, %s failed, %s running or not started, of %s")                 \
    S(JobNotStarted, "job %s: %s: not started")                                                    \
    S(JobRunning, "job %s: %s: running on %s since %s")                                            \
    S(JobStopped, "job %s: %s: stopped on %s without a result")                                    \
    S(JobFailed, "job %s: %s: failed: %s")                                                         \
    S(WatchNoFiles, "--watch converts what appears in its folders: name no files with it")         \
    S(WatchReady, "watching %s (%s files known); ready")                                           \
    S(WatchFound, "found: %s")                                                                     \
    S(WatchWaiting, "waiting for %s to settle")                                                    \
    S(WatchStarted, "started: %s")                                                                 \
    S(WatchDone, "done: %s -> %s")                                                                 \
    S(WatchFailed, "failed: %s: %s")                                                               \
    S(WatchMoved, "moved: %s -> %s")                                                               \
    S(WatchDeleted, "deleted: %s")                                                                 \
    S(WatchKept, "kept: %s: %s")                                                                   \
    S(WatchStopping, "stopping")                                                                   \
    S(WatchStopped, "stopped")                                                                     \
    S(WatchStateDamaged, "the watch state \"%s\" has %s damaged lines; a copy is kept as \"%s\"")  \
    S(WatchChanged, "changed while it was converted: %s; taken again once it settles")             \
    S(ProfileValueInvalid, "%s=%s: expected %s")                                                   \
    S(ExpectedWholeNumber, "a whole number")                                                       \
    S(ExpectedWholeNumberOrAuto, "a whole number or Auto")                                         \
    S(ExpectedNumberOrAuto, "a number or Auto")                                                    \
    S(JobResultUnreadable, "\"%s\" is missing or cannot be read")                                  \
    S(JobUnclaimed, "no job claims %s")                                                            \
    S(NameNotText, "the name is not valid text (UTF-8); rename the file to convert it")            \
    S(FileNotSwitch, "%s is a file here, not a switch; write ./ before a name or -- before the "   \
                     "names to make that plain")                                                   \
    S(Hint_File, "a file")                                                                         \
    S(Hint_Folder, "a folder")                                                                     \
    S(Hint_Profile, "a profile name, a profile file or DEFAULT")                                   \
    S(Hint_Overwrite, "RENAME, OVERWRITE or SKIP (or 0, 1, 2)")                                    \
    S(Hint_Silent, "0, 1 or 2")                                                                    \
    S(Hint_Html, "0 or 1")                                                                         \
    S(Hint_FileName, "a file name")                                                                \
    S(Hint_Jobs, "a number of files from 1, or AUTO")                                              \
    S(Hint_AudioTracks, "FIRST, ALL or a list of languages (eng,jpn)")                             \
    S(Hint_Codec, "H264, H265, XVID, AV1, COPY or NONE")                                           \
    S(Hint_Quality, "a whole number from 0 (the encoder's scale)")                                 \
    S(Hint_QualityCheck, "NONE, SAMPLED or FULL")                                                  \
    S(Hint_MinSsim, "a number from 0 to 1")                                                        \
    S(Hint_TargetSsim, "a number above 0 and below 1")                                             \
    S(Hint_Seconds, "a number of seconds from 0")                                                  \
    S(Hint_After, "keep, delete or move:DIR")                                                      \
    S(WindowHelpText,                                                                              \
      "Usage: corvane [switches] [FILE|FOLDER|LIST.lst ...] [-- FILE ...]\\n\\nOpens the "         \
      "converter's window with the files, the MKV files below the folders\\nand the files of the " \
      "lists given.\\n\\n  -AUTOCONVERT         convert the checked files at once\\n  -AUTOCLOSE " \
      "          close when that conversion ends; its exit status is\\n                       "    \
      "corvane-cli's (0 all converted, 1 a file failed or the\\n                       run was "   \
      "stopped, 2 nothing could be converted)\\n  -PROFILE=NAME|FILE|DEFAULT, -OUTDIR=DIR, "       \
      "-OUTFILE=FILE,\\n  -OVERWRITE=RENAME|OVERWRITE|SKIP, -HTML[=0|1], -SILENT[=0|1|2], "        \
      "-JOBS=N|AUTO,\\n  -AUDIOTRACKS=first|all|LANGS, -CODEC=h264|h265|xvid|av1|copy|none, "      \
      "-QUALITY=N,\\n  --quality-check=none|sampled|full, --min-ssim=N, --target-ssim=N,\\n  "     \
      "-FFMPEG=FILE, -FFPLAY=FILE, -MEDIAINFO=FILE, -TOOLS=DIR\\n                       as for "   \
      "corvane-cli (see corvane-cli --help); the GNU\\n                       forms --profile "    \
      "NAME and --profile=NAME work too\\n  --help, --version\\n\\nA switch the window does not "  \
      "know, or with a value it cannot use, is passed\\nover with a warning on standard error. A " \
      "name that exists is a file even when\\nit starts with -; every argument after -- is a "     \
      "file.\\n")

// Record type, field in TAppStrings, language-file section, list.
#define CORVANE_STRING_RECORDS(R)                                                                  \
    R(TMainModuleStrings, Main, "MAIN", CORVANE_MAIN_STRINGS)                                      \
    R(TErrorsModuleStrings, Errors, "Errors", CORVANE_ERRORS_STRINGS)                              \
    R(TFileInfoModuleStrings, FileInfo, "FileInfo", CORVANE_FILEINFO_STRINGS)                      \
    R(TOptionsModuleStrings, Options, "Options", CORVANE_OPTIONS_STRINGS)                          \
    R(TProgressModuleStrings, Progress, "Progress", CORVANE_PROGRESS_STRINGS)                      \
    R(TAboutModuleStrings, About, "About", CORVANE_ABOUT_STRINGS)                                  \
    R(TToolsInfoModuleStrings, ToolsInfo, "ToolsInfo", CORVANE_TOOLSINFO_STRINGS)                  \
    R(TDirectoryListModuleStrings, DirectoryList, "DirectoryList", CORVANE_DIRECTORYLIST_STRINGS)  \
    R(TCheckUpdateModuleStrings, CheckUpdate, "CheckUpdate", CORVANE_CHECKUPDATE_STRINGS)          \
    R(TSummaryModuleStrings, Summary, "Summary", CORVANE_SUMMARY_STRINGS)                          \
    R(TCliModuleStrings, Cli, "Cli", CORVANE_CLI_STRINGS)
