// Control of the test double of the core library: what its next calls
// answer, and what it saw. It exports the same table as the core.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fake {

struct Reply {
  int8_t status = 0;
  std::vector<uint8_t> result;  // the result buffer's bytes
  bool result_without_data = false;
  std::vector<uint8_t> error;       // the error buffer's bytes
  bool error_without_data = false;  // error_buf of len error.size() and null data
  int8_t bool_result = 0;
};

struct Call {
  std::string op;
  std::vector<std::vector<uint8_t>> buffers;  // argument buffers, in order
  std::vector<double> direct;                 // bool, u32 and f32 arguments, in order
};

// Every following operation answers this until the next reset.
void set_reply(const Reply &r);
void reset();
Call last_call();
int calls();

// Buffers the double allocated that nobody released yet.
long live_buffers();
// Frees what is still live (buffers a test had the face leave alone).
void free_live();
long buffers_made();            // by buffer_from_bytes
long foreign_frees();           // frees of buffers the double never handed out
void fail_free(int8_t status);  // buffer_free reports this status (0: works)
void fail_from_bytes(int8_t status);

// The interface check.
void set_contract_version(uint32_t v);
void set_wrong_checksum(const std::string &op);  // that op answers a wrong checksum
void set_contract_delay_ms(int ms);
// Reading a checksum after a mismatch was answered exits the process with
// code 8, and making any buffer exits with 9: a mismatch must stop the
// program before either.
void trap_after_mismatch(bool on);
int contract_reads();
std::vector<std::string> checksums_read();

}  // namespace fake
