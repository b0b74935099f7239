#include "host/libretro/fiber.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#define VORTELAN_FIBER_MMAP 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// The switch: save_sp receives the stack pointer of the side that leaves, with its callee-saved
// registers pushed below it, and the other side's registers are popped from to_sp. A new
// fiber's stack starts as if it had left from fiber_start, which calls main(argument) from two
// callee-saved registers that the first switch pops.
extern "C" {
[[gnu::visibility("hidden")]] void vortelan_switch_stack(void** save_sp, void* to_sp);
[[gnu::visibility("hidden")]] void vortelan_fiber_start();
}

#if defined(__x86_64__) && defined(__ELF__)
// System V: rbx, rbp and r12 to r15, with the SSE and x87 control words.
asm(R"(
  .text
  .p2align 4
  .globl vortelan_switch_stack
  .hidden vortelan_switch_stack
  .type vortelan_switch_stack, @function
vortelan_switch_stack:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  subq $8, %rsp
  stmxcsr (%rsp)
  fnstcw 4(%rsp)
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  ldmxcsr (%rsp)
  fldcw 4(%rsp)
  addq $8, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size vortelan_switch_stack, .-vortelan_switch_stack

  .p2align 4
  .globl vortelan_fiber_start
  .hidden vortelan_fiber_start
  .type vortelan_fiber_start, @function
vortelan_fiber_start:
  .cfi_startproc
  .cfi_undefined rip
  movq %r12, %rdi
  callq *%r13
  ud2
  .cfi_endproc
  .size vortelan_fiber_start, .-vortelan_fiber_start
)");

namespace {
// The words a switch pops, from the saved stack pointer up: the control words, r15, r14, r13,
// r12, rbx, rbp, the return address.
constexpr std::size_t frame_words = 8;
constexpr std::size_t padding_words = 0;
constexpr std::size_t argument_word = 4;  // r12
constexpr std::size_t function_word = 3;  // r13
constexpr std::size_t return_word = 7;
void initial_control_words(std::uintptr_t* frame) {
  std::uint32_t mxcsr;
  std::uint16_t x87;
  asm volatile("stmxcsr %0\n\tfnstcw %1" : "=m"(mxcsr), "=m"(x87));
  frame[0] = mxcsr | std::uintptr_t{x87} << 32;
}
}  // namespace

#elif defined(__aarch64__) && defined(__ELF__)
// AAPCS64: x19 to x29, the link register and the low halves of v8 to v15.
asm(R"(
  .text
  .p2align 4
  .globl vortelan_switch_stack
  .hidden vortelan_switch_stack
  .type vortelan_switch_stack, %function
vortelan_switch_stack:
  sub sp, sp, #160
  stp x19, x20, [sp, #0]
  stp x21, x22, [sp, #16]
  stp x23, x24, [sp, #32]
  stp x25, x26, [sp, #48]
  stp x27, x28, [sp, #64]
  stp x29, x30, [sp, #80]
  stp d8, d9, [sp, #96]
  stp d10, d11, [sp, #112]
  stp d12, d13, [sp, #128]
  stp d14, d15, [sp, #144]
  mov x2, sp
  str x2, [x0]
  mov sp, x1
  ldp x19, x20, [sp, #0]
  ldp x21, x22, [sp, #16]
  ldp x23, x24, [sp, #32]
  ldp x25, x26, [sp, #48]
  ldp x27, x28, [sp, #64]
  ldp x29, x30, [sp, #80]
  ldp d8, d9, [sp, #96]
  ldp d10, d11, [sp, #112]
  ldp d12, d13, [sp, #128]
  ldp d14, d15, [sp, #144]
  add sp, sp, #160
  ret
  .size vortelan_switch_stack, .-vortelan_switch_stack

  .p2align 4
  .globl vortelan_fiber_start
  .hidden vortelan_fiber_start
  .type vortelan_fiber_start, %function
vortelan_fiber_start:
  .cfi_startproc
  .cfi_undefined x30
  mov x0, x19
  blr x20
  brk #0
  .cfi_endproc
  .size vortelan_fiber_start, .-vortelan_fiber_start
)");

namespace {
// x19 ... x28, x29, x30, d8 ... d15.
constexpr std::size_t frame_words = 20;
constexpr std::size_t padding_words = 0;
constexpr std::size_t argument_word = 0;  // x19
constexpr std::size_t function_word = 1;  // x20
constexpr std::size_t return_word = 11;   // x30
void initial_control_words(std::uintptr_t*) {}
}  // namespace

#elif defined(__arm__) && defined(__ELF__)
// AAPCS: r4 to r11 and the link register (r12 beside them keeps the stack 8-byte aligned), and
// d8 to d15 where there is a VFP.
#if defined(__VFP_FP__) && !defined(__SOFTFP__)
#define VORTELAN_VFP_SAVE "vpush {d8-d15}\n"
#define VORTELAN_VFP_LOAD "vpop {d8-d15}\n"
#define VORTELAN_VFP_WORDS 16
#else
#define VORTELAN_VFP_SAVE ""
#define VORTELAN_VFP_LOAD ""
#define VORTELAN_VFP_WORDS 0
#endif
#if defined(__thumb__)
#define VORTELAN_ARM_MODE ".thumb\n.thumb_func\n"
#else
#define VORTELAN_ARM_MODE ".arm\n"
#endif
asm(".text\n"
    ".syntax unified\n"
    ".p2align 2\n"
    ".globl vortelan_switch_stack\n"
    ".hidden vortelan_switch_stack\n"
    ".type vortelan_switch_stack, %function\n" VORTELAN_ARM_MODE
    "vortelan_switch_stack:\n"
    "push {r4-r12, lr}\n" VORTELAN_VFP_SAVE
    "mov r2, sp\n"
    "str r2, [r0]\n"
    "mov sp, r1\n" VORTELAN_VFP_LOAD
    "pop {r4-r12, pc}\n"
    ".size vortelan_switch_stack, .-vortelan_switch_stack\n"
    ".p2align 2\n"
    ".globl vortelan_fiber_start\n"
    ".hidden vortelan_fiber_start\n"
    ".type vortelan_fiber_start, %function\n" VORTELAN_ARM_MODE
    "vortelan_fiber_start:\n"
    ".fnstart\n"
    ".cantunwind\n"
    "mov r0, r4\n"
    "blx r5\n"
    "udf #0\n"
    ".fnend\n"
    ".size vortelan_fiber_start, .-vortelan_fiber_start\n");

namespace {
// d8 ... d15 (two words each), r4 ... r12, the return address.
constexpr std::size_t frame_words = VORTELAN_VFP_WORDS + 10;
constexpr std::size_t padding_words = 0;
constexpr std::size_t argument_word = VORTELAN_VFP_WORDS + 0;  // r4
constexpr std::size_t function_word = VORTELAN_VFP_WORDS + 1;  // r5
constexpr std::size_t return_word = VORTELAN_VFP_WORDS + 9;
void initial_control_words(std::uintptr_t*) {}
}  // namespace

#elif defined(__i386__) && defined(__ELF__)
// System V for 32-bit x86: ebx, esi, edi and ebp; the arguments come on the stack.
asm(R"(
  .text
  .p2align 4
  .globl vortelan_switch_stack
  .hidden vortelan_switch_stack
  .type vortelan_switch_stack, @function
vortelan_switch_stack:
  movl 4(%esp), %eax
  movl 8(%esp), %edx
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl %esp, (%eax)
  movl %edx, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
  .size vortelan_switch_stack, .-vortelan_switch_stack

  .p2align 4
  .globl vortelan_fiber_start
  .hidden vortelan_fiber_start
  .type vortelan_fiber_start, @function
vortelan_fiber_start:
  .cfi_startproc
  .cfi_undefined eip
  pushl %esi
  calll *%edi
  ud2
  .cfi_endproc
  .size vortelan_fiber_start, .-vortelan_fiber_start
)");

namespace {
// edi, esi, ebx, ebp, the return address; below the padding that leaves the stack aligned to
// 16 bytes at the call of main.
constexpr std::size_t frame_words = 5;
constexpr std::size_t padding_words = 3;
constexpr std::size_t argument_word = 1;  // esi
constexpr std::size_t function_word = 0;  // edi
constexpr std::size_t return_word = 4;
void initial_control_words(std::uintptr_t*) {}
}  // namespace

#else
#error "The game's fiber needs its stack switch for this architecture and system in fiber.cpp"
#endif

namespace vortelan::libretro {

namespace {

constexpr std::size_t stack_bytes = std::size_t{1} << 20;

std::size_t page_size() {
#if defined(VORTELAN_FIBER_MMAP)
  return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#else
  return 4096;
#endif
}

// A copy that reads and writes the stack as raw memory: under AddressSanitizer the frames of a
// suspended stack keep their poisoned guard zones, which no access of the program may touch.
#if defined(__SANITIZE_ADDRESS__)
[[gnu::no_sanitize_address]] void copy_raw(std::byte* to, const std::byte* from, std::size_t n) {
  const volatile std::byte* in = from;
  volatile std::byte* out = to;
  for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
}
#else
void copy_raw(std::byte* to, const std::byte* from, std::size_t n) {
  std::memcpy(to, from, n);
}
#endif

}  // namespace

Fiber::Fiber(Entry entry, void* argument) : entry_(entry), argument_(argument) {
  const std::size_t guard = page_size();
  mapping_size_ = stack_bytes + guard;
#if defined(VORTELAN_FIBER_MMAP)
  void* mapped =
      mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  mapping_ = static_cast<std::byte*>(mapped);
  // An overflow stops at the guard page rather than writing over what lies below.
  mprotect(mapping_, guard, PROT_NONE);
#else
  mapping_ = static_cast<std::byte*>(::operator new (mapping_size_, std::align_val_t{64}));
#endif
  stack_ = mapping_ + guard;
  size_ = stack_bytes;

  const auto top = reinterpret_cast<std::uintptr_t>(stack_ + size_) & ~std::uintptr_t{15};
  // The frame lies where the stack is aligned as its system's calls want it once the switch
  // has returned into fiber_start.
  auto* frame = reinterpret_cast<std::uintptr_t*>(top) - frame_words - padding_words;
  std::memset(frame, 0, frame_words * sizeof(std::uintptr_t));
  initial_control_words(frame);
  frame[argument_word] = reinterpret_cast<std::uintptr_t>(this);
  frame[function_word] = reinterpret_cast<std::uintptr_t>(&Fiber::main);
  frame[return_word] = reinterpret_cast<std::uintptr_t>(&vortelan_fiber_start);
  fiber_sp_ = frame;

#if defined(__SANITIZE_THREAD__)
  tsan_fiber_ = __tsan_create_fiber(0);
#endif
}

Fiber::~Fiber() {
#if defined(__SANITIZE_THREAD__)
  __tsan_destroy_fiber(tsan_fiber_);
#endif
#if defined(__SANITIZE_ADDRESS__)
  // Frames that never returned leave their guard zones poisoned.
  __asan_unpoison_memory_region(stack_, size_);
#endif
#if defined(VORTELAN_FIBER_MMAP)
  munmap(mapping_, mapping_size_);
#else
  ::operator delete (mapping_, std::align_val_t{64});
#endif
}

void Fiber::main(Fiber* self) {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(nullptr, &self->outer_bottom_, &self->outer_size_);
#endif
  self->entry_(self->argument_);
  // The entry yields for the last time rather than return: there is nothing to return to.
  std::abort();
}

void Fiber::resume() {
#if defined(__SANITIZE_THREAD__)
  tsan_outer_ = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(tsan_fiber_, 0);
#endif
#if defined(__SANITIZE_ADDRESS__)
  void* outer_fake_stack = nullptr;
  __sanitizer_start_switch_fiber(&outer_fake_stack, stack_, size_);
#endif
  vortelan_switch_stack(&outer_sp_, fiber_sp_);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(outer_fake_stack, nullptr, nullptr);
#endif
}

void Fiber::yield() {
#if defined(__SANITIZE_THREAD__)
  __tsan_switch_to_fiber(tsan_outer_, 0);
#endif
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_start_switch_fiber(&fake_stack_, outer_bottom_, outer_size_);
#endif
  vortelan_switch_stack(&fiber_sp_, outer_sp_);
#if defined(__SANITIZE_ADDRESS__)
  // The frontend may run each frame from another thread, on another stack.
  __sanitizer_finish_switch_fiber(fake_stack_, &outer_bottom_, &outer_size_);
#endif
}

std::size_t Fiber::suspended_size() const {
  return static_cast<std::size_t>(stack_ + size_ - static_cast<std::byte*>(fiber_sp_));
}

void Fiber::copy_suspended(std::span<std::byte> out) const {
  copy_raw(out.data(), static_cast<const std::byte*>(fiber_sp_), suspended_size());
}

void Fiber::restore_suspended(std::span<const std::byte> stack) {
  std::byte* const sp = stack_ + size_ - stack.size();
#if defined(__SANITIZE_ADDRESS__)
  // The frames put back lose their guard zones until they return; any frame of the stack as it
  // was would otherwise keep its own over them.
  __asan_unpoison_memory_region(stack_, size_);
#endif
  copy_raw(sp, stack.data(), stack.size());
  fiber_sp_ = sp;
}

}  // namespace vortelan::libretro
