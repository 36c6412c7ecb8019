#pragma once

// The master database for tests of the start-up layer.
namespace TestDatabases {
// Installs master.jdb and the Basic Database into the test's data location
// (as the run command does) and opens the "MasterDB" connection on it.
bool installAndOpenMaster();
}
