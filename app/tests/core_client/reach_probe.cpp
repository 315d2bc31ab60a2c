// Never builds: the core's internal headers are not on an application
// file's include path (the core_client_private_headers test expects the
// compiler to say so).
#include "core_client.h"
#include "frame/util.h"
