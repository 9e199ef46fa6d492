"""Levels in dB of the effect filters, coded independently of the application with scipy.

Reads from the file named by the first argument one line per case, "<rate>|<effect> <parameters...>;<effect> ...|<f0> <f1> ...",
and prints one line per case with the combined level at each frequency, floored at -100 dB. Coefficients are rounded to single precision as the application stores them.
Effects: lp <hz> <slope>, hp <hz> <slope>, ls <hz> <q> <gain dB>, hs <hz> <q> <gain dB>, side <hz>.
"""
import sys

import numpy as np
from scipy import signal


def single(b, a):
    return np.float32(b).astype(np.float64), np.float32(a).astype(np.float64)


def butterworth_sections(kind, hz, slope, rate):
    b, a = signal.butter(2, np.float32(hz), btype=kind, fs=rate)
    return [single(b, a)] * int(slope // 12)


def shelf(kind, hz, q, gain_db, rate):
    # The audio-EQ cookbook shelves with amplitude sqrt of the linear gain.
    gain = np.float32(10.0) ** np.float32(gain_db / 20.0)
    amp = np.sqrt(np.float64(np.float32(gain)))
    w0 = 2.0 * np.pi * max(np.float32(hz), 2.0) / rate
    alpha_term = np.sqrt(amp) * np.sin(w0) / np.float64(np.float32(q))
    cw = np.cos(w0)
    if kind == "low":
        b = [amp * ((amp + 1) - (amp - 1) * cw + alpha_term), 2 * amp * ((amp - 1) - (amp + 1) * cw),
             amp * ((amp + 1) - (amp - 1) * cw - alpha_term)]
        a = [(amp + 1) + (amp - 1) * cw + alpha_term, -2 * ((amp - 1) + (amp + 1) * cw),
             (amp + 1) + (amp - 1) * cw - alpha_term]
    else:
        b = [amp * ((amp + 1) + (amp - 1) * cw + alpha_term), -2 * amp * ((amp - 1) + (amp + 1) * cw),
             amp * ((amp + 1) + (amp - 1) * cw - alpha_term)]
        a = [(amp + 1) - (amp - 1) * cw + alpha_term, 2 * ((amp - 1) - (amp + 1) * cw),
             (amp + 1) - (amp - 1) * cw - alpha_term]
    b = np.array(b) / a[0]
    a = np.array(a) / a[0]
    return [single(b, a)]


def side_high_pass(hz, rate):
    b, a = signal.butter(1, np.float32(hz), btype="highpass", fs=rate)
    return [single(b, a)]


def sections_of(effect, rate):
    name, *values = effect.split()
    values = [float(v) for v in values]
    if name == "lp":
        return butterworth_sections("lowpass", values[0], values[1], rate)
    if name == "hp":
        return butterworth_sections("highpass", values[0], values[1], rate)
    if name == "ls":
        return shelf("low", values[0], values[1], values[2], rate)
    if name == "hs":
        return shelf("high", values[0], values[1], values[2], rate)
    if name == "side":
        return side_high_pass(values[0], rate)
    raise ValueError(name)


def main():
    for case in open(sys.argv[1]):
        if not case.strip():
            continue
        rate_text, effects, frequency_text = case.split("|")
        rate = float(rate_text)
        frequencies = np.array([float(v) for v in frequency_text.split()])
        magnitude = np.ones_like(frequencies)
        for effect in effects.split(";"):
            if effect.strip():
                for b, a in sections_of(effect.strip(), rate):
                    _, response = signal.freqz(b, a, worN=frequencies, fs=rate)
                    magnitude *= np.abs(response)
        with np.errstate(divide="ignore"):
            levels = np.where(magnitude > 0, 20.0 * np.log10(np.maximum(magnitude, 1e-300)), -100.0)
        print(" ".join("%.6f" % max(level, -100.0) for level in levels))


main()
