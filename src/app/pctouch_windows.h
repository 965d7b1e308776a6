#pragma once

#include "app/app_context.h"

namespace zvr::app {

// The PC touch panel's configuration windows, each registered in the context's windows in
// its place of the program's order: the button configurator, the ordering window and the
// reaction window. Left out when the context has no data modules.
// The panel itself (TPCTouchscreen): told of Set and Reset by the interpreter, sending
// through the bus link; the configuration windows added after it call back into it.
void addPCTouchscreen(AppContext& context);
void addPCTouchConfig(AppContext& context);
void addPCTouchIndexer(AppContext& context);
void addPCTouchReact(AppContext& context);
// The panel's clock, thermostat and colour screens (`TPCTouchAGD`, `TPCTouchHVQ`,
// `TPCTouchRGB`), shown from the panel's pictures; left out without the module context.
void addPCTouchAGD(AppContext& context);
void addPCTouchHVQ(AppContext& context);
void addPCTouchRGB(AppContext& context);

// The phone designer's ordering window (`TiPhoneIndexer`): the PC touch ordering window over
// the phone's tables (its screens have no picture).
void addIPhoneIndexer(AppContext& context);
// The phone designer's button configurator (`TIPhoneConfig`).
void addIPhoneConfig(AppContext& context);
// The phone designer (`TIPhoneApp`), after its configurator and ordering window exist.
void addIPhoneApp(AppContext& context);

} // namespace zvr::app
