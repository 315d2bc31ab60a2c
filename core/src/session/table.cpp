// Operation-table entries of the session module.
#include "session/session.h"
#include "frame/table.h"

OC_EXPORT CoreBuffer olmaris_code_fn_func_load_session(CoreBuffer path, CallStatus *st) noexcept {
  return oc::abi::run(st, oc::load_session, oc::abi::Str("path", path));
}
OC_CHECKSUM_EXPORT(load_session)

OC_EXPORT void olmaris_code_fn_func_save_session(CoreBuffer path, CoreBuffer session,
                                                 CallStatus *st) noexcept {
  // save_session has no value to give back, so the entry is void and this return compiles only
  // while run is void too; failures are left to st.
  return oc::abi::run(st, oc::save_session, oc::abi::Str("path", path),
                      oc::abi::Enc<oc::Session>("session", session));
}
OC_CHECKSUM_EXPORT(save_session)
