#pragma once

// Counts the calls this executable makes to two imported functions, by
// pointing their import-table entries at counting wrappers that call the
// real functions. Lets a test tell that the registry or the file system
// was not even asked.
struct ImportCounts {
  long registryOpens = 0;  // RegOpenKeyExW
  long fileTests = 0;      // PathFileExistsW
  bool hooked = false;     // both entries were found and replaced
};

// Installs the wrappers once; later calls return the same counters.
ImportCounts& CountImports();
