        ORG 3FFCH
        LXI H,0
