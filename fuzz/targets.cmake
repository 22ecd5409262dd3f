# The fuzz targets, one line each: the target's name (fuzz/<name>_fuzzer.cpp, its seed corpus in
# fuzz/corpus/<name>/), the layer that holds its reader and optionally a dictionary of tokens
# for libFuzzer (fuzz/<dict>.dict). Whoever includes this file defines
# tevoran_fuzzer first: the fuzz configuration builds each target, the ordinary one runs it.
tevoran_fuzzer(drop_file   tevoran_runtime)
tevoran_fuzzer(node_config tevoran_runtime)
tevoran_fuzzer(speed_file  tevoran_runtime)
tevoran_fuzzer(hole_file   tevoran_course hole)
tevoran_fuzzer(hole_play   tevoran_golf   hole)
tevoran_fuzzer(record_file tevoran_records)
tevoran_fuzzer(key_decoder tevoran_screen)
tevoran_fuzzer(ansi_screen tevoran_screen)
tevoran_fuzzer(telnet_filter tevoran_line telnet)
tevoran_fuzzer(caller_charset tevoran_line)
tevoran_fuzzer(chat        tevoran_runtime chat)
