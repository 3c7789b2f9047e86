def main():
    t = []
    for i in range(1, 1000001):
        t.append(str(i))
    s = ",".join(t)
    print(len(s))


main()
