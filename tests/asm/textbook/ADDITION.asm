; Add two bytes: [3002H] = [3000H] + [3001H]
        org  2000h
        lda  3000h      ; first number
        mov  b,a
        lda  3001h      ; second number
        add  b
        sta  3002h      ; the sum
        hlt
        end
