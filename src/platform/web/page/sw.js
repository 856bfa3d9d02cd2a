// Keeps the page, the program and the samples in the browser, so that after
// one visit the simulator starts without a network. The cache is named for
// the build (web.sh fills in the version), so a new build replaces the old
// copy whole and never mixes its files with the old ones.
var CACHE = 'sim8085-@VERSION@';
var PAGE = ['./', 'index.html', 'sim8085.js', 'sim8085.wasm', 'manifest.webmanifest', 'icon.svg', 'icon.png',
            'samples/list.txt'];

self.addEventListener('install', function(e) {
  e.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(PAGE).then(function() { return fetch('samples/list.txt'); }).then(function(r) {
      return r.text();
    }).then(function(list) {
      var names = list.split('\n').map(function(s) { return s.trim(); }).filter(Boolean);
      return cache.addAll(names.map(function(n) { return 'samples/' + encodeURIComponent(n); }));
    });
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(e) {
  e.waitUntil(caches.keys().then(function(keys) {
    return Promise.all(keys.filter(function(k) { return k.indexOf('sim8085-') == 0 && k != CACHE; })
                           .map(function(k) { return caches.delete(k); }));
  }).then(function() { return self.clients.claim(); }));
});

// The kept copy first: a poor network then costs nothing; what is not kept
// (nothing else, in this page) goes to the network.
self.addEventListener('fetch', function(e) {
  if (e.request.method != 'GET') return;
  e.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(e.request, {ignoreSearch: true}).then(function(hit) { return hit || fetch(e.request); });
  }));
});
