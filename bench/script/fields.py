def main():
    o = {"x": 0, "y": 0, "z": 0}
    for i in range(1, 1000001):
        o["x"] = o["x"] + 1
        o["y"] = o["y"] + o["x"]
        o["z"] = o["y"] - o["z"]
    print(o["x"], o["y"], o["z"])


main()
