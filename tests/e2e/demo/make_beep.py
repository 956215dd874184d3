#!/usr/bin/env python3
# Writes beep.wav: a tenth of a second of a 440 Hz tone, 16-bit mono at
# 22050 Hz, faded in and out so it does not click.
import math
import struct
import wave
from pathlib import Path

RATE, SECONDS, PITCH = 22050, 0.1, 440.0
count = int(RATE * SECONDS)
fade = count // 10
frames = bytearray()
for i in range(count):
    level = min(1.0, i / fade, (count - 1 - i) / fade)
    frames += struct.pack("<h", int(12000 * level * math.sin(2 * math.pi * PITCH * i / RATE)))
with wave.open(str(Path(__file__).with_name("beep.wav")), "wb") as out:
    out.setnchannels(1)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(bytes(frames))
