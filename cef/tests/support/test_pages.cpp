/*
 * Gives the test server the pages folder compiled in as TEST_PAGES_DIR.
 */
#include "support/test_server.h"

const char* testing_support::TestPagesDir() { return TEST_PAGES_DIR; }
