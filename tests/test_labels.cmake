# The label of every discovered test, by its suite or by its full name:
#   unit         a piece of the code in the test's own process: no child program,
#                no media made or read by ffmpeg, no window
#   integration  the code with what it drives: ffmpeg, ffprobe and the MediaInfo
#                library on real files, child programs, windows, a server on loopback
#   system       the programs as users, scripts and services run them
# A test named nowhere here is a unit test. ./test --quick runs the unit label.
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...)

set(corvane_system_tests
  Cli CliJobs CliTerminal CliTracks CliWatch MainWindow WindowList)
set(corvane_integration_tests
  Adding ConsoleRunner EncoderList Engine FFprobeReader FileList FileManager RealFFmpeg
  RealMedia UpdateCheck WindowCommandLine WindowHelpers VisualStyles
  HtmlReport.WritesThePageBesideARealFile ProgressParser.ReadsRealFFmpegOutput)

foreach(list IN ITEMS corvane_core_tests_TESTS corvane_ui_tests_TESTS
                      corvane_fake_mediainfo_tests_TESTS)
  foreach(test IN LISTS ${list})
    string(REGEX REPLACE "\\..*" "" suite "${test}")
    set(label unit)
    if(suite IN_LIST corvane_system_tests OR test IN_LIST corvane_system_tests)
      set(label system)
    elseif(suite IN_LIST corvane_integration_tests OR test IN_LIST corvane_integration_tests)
      set(label integration)
    endif()
    set_tests_properties("${test}" PROPERTIES LABELS ${label})
  endforeach()
endforeach()
cmake_policy(POP)
