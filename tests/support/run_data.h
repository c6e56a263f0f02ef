// Test helper: the program's data files on drive C: and the configuration of a plain processing run.
#pragma once

namespace kvtest {

// Points the configuration, TIC and keyword file paths at C:\DATA, then creates and opens the three
// files there; false at the first that fails (rt::ErrorText() says why).
bool CreateDataFiles();

// A run over the uploads in C:\UP that sorts by nothing, so that every file is listed in
// C:\FILES\FILES.BBS (format "P", the file's own date, at most ten lines) and moved there with
// its description.
void UsePlainRun();

}  // namespace kvtest
