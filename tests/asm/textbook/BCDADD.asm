; BCD addition: [3002H] = [3000H] + [3001H] as decimal digits, carry in [3003H]
DATA    EQU 3000H
        LXI H,DATA
        MOV A,M
        INX H
        ADD M
        DAA             ; back to two decimal digits
        STA DATA+2
        MVI A,0
        RAL             ; the decimal carry into bit 0
        STA DATA+3
        HLT
