/*
 * olmaris_code: the core library of the Brovane editor.
 *
 * Two ways in:
 *  - the operation table: one entry per operation, values carried in
 *    CoreBuffer in the big-endian value encoding, failures reported through
 *    the CallStatus passed last;
 *  - the JSON entry point oc_call/oc_free: a method name and a JSON object of
 *    arguments in, one JSON text {"ok": ...} or {"err": "..."} out.
 *
 * Every function may be called from any thread. Every non-empty CoreBuffer is
 * allocated by the core and must be released with olmaris_code_buffer_free;
 * argument buffers passed to an operation belong to the core from then on.
 */
#ifndef OLMARIS_CODE_H
#define OLMARIS_CODE_H

#include <stdint.h>

#ifdef __cplusplus
#define OLMARIS_CODE_NOEXCEPT noexcept
extern "C" {
#else
#define OLMARIS_CODE_NOEXCEPT
#endif

typedef struct CoreBuffer {
  uint64_t capacity;
  uint64_t len;
  uint8_t *data;
} CoreBuffer;

typedef struct ByteView {
  int32_t len;
  const uint8_t *data;
} ByteView;

/* code: 0 success, 1 CodeError in error_buf (encoded), 2 internal failure
 * (raw UTF-8 message in error_buf), 3 cancelled (never written). */
typedef struct CallStatus {
  int8_t code;
  CoreBuffer error_buf;
} CallStatus;

/* The receiver of a folder search's progress: `progress` gets `user` and
 * one FolderSearchProgress in the value encoding (valid during the call
 * only) and returns 1 to go on, 0 to stop the search. It is called only on
 * the thread that called the operation, never concurrently. */
typedef struct FolderSearchSink {
  void *user;
  int8_t (*progress)(void *user, ByteView encoded);
} FolderSearchSink;

/* Buffers */
CoreBuffer olmaris_code_buffer_alloc(uint64_t size, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_buffer_from_bytes(ByteView bytes, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
void olmaris_code_buffer_free(CoreBuffer buf, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_buffer_reserve(CoreBuffer buf, uint64_t additional, CallStatus *status) OLMARIS_CODE_NOEXCEPT;

/* Interface check */
uint32_t olmaris_code_contract_version(void) OLMARIS_CODE_NOEXCEPT;
/* One checksum per operation of olmaris_code/signatures.def. */
#define OC_SIGNATURE(module, name, signature) \
  uint16_t olmaris_code_checksum_##name(void) OLMARIS_CODE_NOEXCEPT;
#include "olmaris_code/signatures.def"
#undef OC_SIGNATURE

/* Operations. Strings are whole-buffer UTF-8; bool is int8_t 0 or 1; every
 * other value is in the value encoding. */
int8_t olmaris_code_fn_func_accent_insensitive_contains(CoreBuffer name, CoreBuffer query, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_compare_folders(CoreBuffer left, CoreBuffer right, CoreBuffer filter, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_convert_csv(CoreBuffer text, CoreBuffer delimiter, CoreBuffer target, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_core_version(CallStatus *status) OLMARIS_CODE_NOEXCEPT;
void olmaris_code_fn_func_create_file(CoreBuffer path, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
void olmaris_code_fn_func_create_folder(CoreBuffer path, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_csv_column_spans(CoreBuffer text, CoreBuffer delimiter, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_decode_bytes(CoreBuffer bytes, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_decode_bytes_as(CoreBuffer bytes, CoreBuffer encoding, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_detect_csv_delimiter(CoreBuffer text, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_detect_encoding(CoreBuffer bytes, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_diff_files(CoreBuffer left, CoreBuffer right, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_diff_texts(CoreBuffer left, CoreBuffer right, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_encode_text(CoreBuffer text, CoreBuffer encoding, int8_t bom, CoreBuffer eol, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_expand_replacement(CoreBuffer matched, CoreBuffer options, CoreBuffer replacement, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_find_all(CoreBuffer text, CoreBuffer options, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_fuzzy_filter(CoreBuffer items, CoreBuffer query, uint32_t limit, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_highlight(CoreBuffer text, CoreBuffer language, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_language_for_first_line(CoreBuffer line, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_language_for_path(CoreBuffer path, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_language_names(CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_list_dir(CoreBuffer path, int8_t show_hidden, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_list_files(CoreBuffer root, uint32_t limit, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_load_session(CoreBuffer path, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_markdown_outline(CoreBuffer markdown, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_markdown_preview_page(CoreBuffer markdown, int8_t dark, CoreBuffer accent, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_markdown_reader_page(CoreBuffer markdown, int8_t dark, CoreBuffer accent, float font_scale, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_markdown_to_html(CoreBuffer markdown, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_open_text_file(CoreBuffer path, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_open_text_file_as(CoreBuffer path, CoreBuffer encoding, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_parse_csv(CoreBuffer text, CoreBuffer delimiter, uint32_t max_rows, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
void olmaris_code_fn_func_rename_path(CoreBuffer from, CoreBuffer to, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_replace_all(CoreBuffer text, CoreBuffer options, CoreBuffer replacement, CoreBuffer within, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_replace_in_folder(CoreBuffer root, CoreBuffer options, CoreBuffer replacement, CoreBuffer filter, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_run_text_tool(CoreBuffer id, CoreBuffer text, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
void olmaris_code_fn_func_save_session(CoreBuffer path, CoreBuffer session, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
void olmaris_code_fn_func_save_text_file(CoreBuffer path, CoreBuffer text, CoreBuffer encoding, int8_t bom, CoreBuffer eol, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_search_folder(CoreBuffer root, CoreBuffer options, CoreBuffer filter, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_search_folder_stream(CoreBuffer root, CoreBuffer options, CoreBuffer filter, FolderSearchSink sink, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_strip_accents(CoreBuffer text, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_summarize_numbers(CoreBuffer text, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_supported_encodings(CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_text_stats(CoreBuffer text, CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_text_tools(CallStatus *status) OLMARIS_CODE_NOEXCEPT;
CoreBuffer olmaris_code_fn_func_validate_json(CoreBuffer text, CallStatus *status) OLMARIS_CODE_NOEXCEPT;

/* JSON entry point. The returned text is never null and must be passed to
 * oc_free exactly once. */
char *oc_call(const char *method, const char *args_json) OLMARIS_CODE_NOEXCEPT;
void oc_free(char *text) OLMARIS_CODE_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* OLMARIS_CODE_H */
