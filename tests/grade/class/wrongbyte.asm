; stores the sum one byte too far
        LXI H,3000H
        MOV A,M
        INX H
        ADD M
        STA 3003H
        HLT
