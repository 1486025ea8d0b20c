#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into fuzz/corpus/<target>/.

Seeds sit at the file format's exact limits: a search piece of 218 bytes and
a line of 219, a body piece of 216 and a line of 217, a text that reaches the
fill limit of 4781 bytes and the largest text of 4997. Run it again after
changing it; inputs that found a fault are kept beside the seeds, never
overwritten (their names begin with "crash-" or "found-").
"""
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent
CORPUS = ROOT / "corpus"
SAMPLE = (ROOT.parent / "examples" / "ERROR.TXT").read_bytes()

# Index of a block size in lookup_fuzz.cpp's BLOCK_SIZES.
BLOCK = {1: 0, 2: 1, 3: 2, 7: 3, 64: 4, 215: 5, 216: 6, 217: 7, 218: 8, 219: 9, 220: 10,
         512: 11, 4096: 12, 4781: 13, 4997: 14, 65536: 15}


def lookup_seed(file, key=b"", block=65536, fail_at=None, seed=0):
    flags = len(key) | (0x10 if fail_at is not None else 0)
    return bytes([BLOCK[block], flags]) + struct.pack("<H", fail_at or 0) + bytes([seed]) + key + file


def entry(key, body_lines):
    return key + b" title\r\n" + b"".join(body_lines)


def limit_files():
    """Files whose entries sit at each limit, with a key each."""
    files = {}
    files["search_218"] = b"x" * 100 + b"\r\n" + b"K" + b"a" * 216 + b"\r\n" + b"body\r\n"
    files["search_219"] = b"K" + b"a" * 217 + b"\r\n" + b"K2 second\r\n"
    files["search_220"] = b"a" * 218 + b"K3 inside a long line\r\n"
    files["body_216"] = entry(b"K", [b"b" * 215 + b"\r\n", b"---------\r\n"])
    files["body_217"] = entry(b"K", [b"b" * 216 + b"\r\n", b"---------\r\n"])
    files["body_piece_separator"] = entry(b"K", [b"b" * 216 + b"---------\r\n", b"after\r\n"])
    # The entry line gives 8 bytes, each line of 98 bytes 99 with its LF:
    # 47 of them and one more line make the text exactly `length` long.
    def text_of(length):
        return b"K title\r\n" + (b"c" * 98 + b"\r\n") * 47 + b"d" * (length - 8 - 47 * 99 - 1) + b"\r\n"
    # At exactly the fill limit one more piece is appended; beyond it none.
    files["fill_4781"] = text_of(4781) + b"e" * 10 + b"\r\n" + b"lost\r\n"
    files["fill_4782"] = text_of(4782) + b"lost\r\n"
    # At the fill limit, a piece of 216 bytes makes the largest text.
    files["text_4997"] = text_of(4781) + b"g" * 300 + b"\r\n"
    files["separator_look_alike"] = entry(b"K", [b"--------\r\n", b"---------x\r\n"])
    files["eof_mark"] = entry(b"K", [b"last\r\n"]) + b"\x1a"
    files["lone_cr_and_nul"] = entry(b"K", [b"a\rb\x00c\r\n", b"\x1a in the middle\r\n"])
    return files


def write(target, name, data):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def main():
    write("lookup_fuzz", "sample_101", lookup_seed(SAMPLE, b"101"))
    write("lookup_fuzz", "sample_101_chopped", lookup_seed(SAMPLE, b"101", block=1, seed=5))
    write("lookup_fuzz", "sample_fails", lookup_seed(SAMPLE, b"130", block=7, fail_at=600, seed=9))
    for name, file in limit_files().items():
        write("lookup_fuzz", name, lookup_seed(file, b"K", block=217, seed=3))
        write("tools_fuzz", name, file)
    write("tools_fuzz", "sample", SAMPLE)

    def ops(*values):
        return bytes(values)
    # Operations of window_fuzz.cpp: 0 create child, 1 create frame, 2
    # destroy, 3 send, 4 post, 5 dispatch one, 6 run until idle, 10 arm a
    # failed creation; a handle byte below 200 names a window of the run.
    write("window_fuzz", "create_and_destroy", ops(0, 255, 1, 2, 3, 4, 0, 0, 1, 2, 3, 4, 2, 0, 2, 0))
    write("window_fuzz", "frame_destroys_itself", ops(1, 255, 3, 1, 1, 0, 0, 6))
    write("window_fuzz", "parent_destroyed_inside",
          ops(0, 255, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 3, 1, 6, 0, 0, 3, 0, 3, 0, 0))
    write("window_fuzz", "posts_to_stale", ops(0, 255, 0, 0, 0, 0, 4, 0, 2, 0, 0, 2, 0, 3, 0, 0, 0, 0, 6))
    write("window_fuzz", "refused_creation", ops(10, 0, 0, 255, 0, 0, 5, 5, 10, 1, 1, 255))

    # lsp_fuzz.cpp: choices, a seed, the document's length and bytes, then
    # the client's stream.
    def frame(text):
        return b"Content-Length: %d\r\n\r\n" % len(text) + text
    swallowing = b"A1 first\n   body a\nB2 second\n---------\n100 a\n---------\n100 b\x1a\n"
    stream = (frame(b'{"jsonrpc":"2.0","id":"h","method":"textDocument/hover","params":'
                    b'{"textDocument":{"uri":"untitled:ERROR.TXT"},"position":{"line":2,"character":1}}}')
              + b"Content-Length: 5\r\n\r\n{bad}" + frame(b'{"jsonrpc":"2.0","id":9,"method":"shutdown"}')
              + frame(b'{"jsonrpc":"2.0","method":"exit"}'))
    write("lsp_fuzz", "sample", bytes([0x1d, 1]) + struct.pack("<H", len(SAMPLE)) + SAMPLE + stream)
    write("lsp_fuzz", "swallowing_utf8", bytes([0x0d, 7]) + struct.pack("<H", len(swallowing))
          + swallowing + b"x" * 200)
    accents = "101 Caf\u00e9 \u4e2d \U0001F600\x1a\r\n\r---------\r\n".encode()
    write("lsp_fuzz", "accents_cp437", bytes([0x23, 3]) + struct.pack("<H", len(accents)) + accents
          + b"y" * 300)

    for name, words in {
        "show": [b"show", b"101"],
        "show_size": [b"show", b"--size", b"80x24", b"--trace", b"101"],
        "show_excluded": [b"show", b"--raw", b"--screen", b"101"],
        "view_smallest": [b"view", b"--size", b"10x3", b"101"],
        "view_largest": [b"view", b"--size", b"500x200", b"101"],
        "lookup": [b"lookup", b"--raw", b"ERROR.TXT", b"--", b"-k"],
        "check": [b"check", b"a", b"b"],
        "list": [b"list", b"--json", b""],
        "help": [b"show", b"--help"],
        "version": [b"--version"],
    }.items():
        write("arguments_fuzz", name, b"".join(w + b"\0" for w in words))


if __name__ == "__main__":
    main()
