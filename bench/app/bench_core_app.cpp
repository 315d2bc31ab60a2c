/*
 * Hands out the process's one application object; OC_BENCH_WIDGETS decides at build time which
 * kind it is.
 */
#include "bench_core_app.h"

#ifdef OC_BENCH_WIDGETS
#include "bench_app.h"
#endif

namespace oc::bench {

QCoreApplication &coreApplication() {
#ifdef OC_BENCH_WIDGETS
  return application();
#else
  static int argc = 1;
  static char name[] = "app_bench";
  static char *argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
#endif
}

}  // namespace oc::bench
