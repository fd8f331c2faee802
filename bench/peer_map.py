"""The peer of dral's first map: reads a .qwk, contours six levels of the maximum
overpressure on the ground x/y grid, draws the track, saves a 1000 x 800 PNG.
usage: peer_map.py CASE.qwk OUT.png"""
import mmap
import sys
import numpy as np
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
with open(sys.argv[1], "rb") as f:
    buf, pos, rec = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ), 0, {}
while pos + 12 <= len(buf):  # record: 8-byte tag, count, max(count, 1) words
    tag, n = buf[pos:pos + 4], int.from_bytes(buf[pos + 8:pos + 12], "little", signed=True)
    if tag in (b"X G ", b"Y G ", b"MAXP", b"X T ", b"Y T "):
        rec.setdefault(tag, []).append(np.frombuffer(buf, "<f4", n, pos + 12))
    pos += 12 + 4 * max(n, 1)
x, y, p = (np.array(rec[t]) for t in (b"X G ", b"Y G ", b"MAXP"))
plt.figure(figsize=(10, 8), dpi=100)
plt.contour(x, y, p, levels=np.linspace(p[p > 0].min(), p.max(), 6))
plt.plot(rec[b"X T "][0], rec[b"Y T "][0], "k-")
plt.savefig(sys.argv[2], dpi=100)
